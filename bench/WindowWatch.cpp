// The benchmark's start-up clock: tells when the next top-level window is
// mapped and when it first shows pixels, from the X server's events rather
// than by polling (a poller spawning a tool in a loop takes a core from the
// program it measures). Prints "ready" once it listens, then one line:
// the wall-clock times in nanoseconds of the map and of the first paint.
//   window_watch [MIN_WIDTH]   only windows at least that wide: under Wine
//                              a tray's small windows come and go too
#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

// The server paints a new window's background as it maps it, which counts as
// damage too; the program's own first paint is the first that leaves more
// than one colour.
bool showsContent(xcb_connection_t* c, xcb_window_t window, uint16_t width, uint16_t height)
{
    xcb_get_image_reply_t* image =
        xcb_get_image_reply(c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, width, height, ~0u), nullptr);
    if (image == nullptr)
        return false;
    const uint8_t* data = xcb_get_image_data(image);
    const int length = xcb_get_image_data_length(image);
    bool varied = false;
    for (int i = 4; i + 4 <= length && !varied; i += 4)
        varied = data[i] != data[0] || data[i + 1] != data[1] || data[i + 2] != data[2];
    std::free(image);
    return varied;
}

long long now()
{
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

} // namespace

int main(int argc, char** argv)
{
    const int minWidth = argc > 1 ? std::atoi(argv[1]) : 0;
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "window_watch: no display\n");
        return 1;
    }
    const xcb_query_extension_reply_t* damage = xcb_get_extension_data(c, &xcb_damage_id);
    if (damage == nullptr || !damage->present) {
        std::fprintf(stderr, "window_watch: the server has no DAMAGE extension\n");
        return 1;
    }
    std::free(xcb_damage_query_version_reply(c, xcb_damage_query_version(c, 1, 1), nullptr));
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    // Checked, so that "ready" means the server has the mask.
    if (xcb_generic_error_t* error =
            xcb_request_check(c, xcb_change_window_attributes_checked(c, root, XCB_CW_EVENT_MASK, &mask))) {
        std::free(error);
        std::fprintf(stderr, "window_watch: cannot listen on the root window\n");
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);

    // The program's windows share the first new window's client id bits;
    // the window manager's frames, made later, do not.
    const uint32_t clientBits = ~xcb_get_setup(c)->resource_id_mask;
    uint32_t client = 0;
    long long mapped = 0, painted = 0;
    while (mapped == 0 || painted == 0) {
        xcb_generic_event_t* event = xcb_wait_for_event(c);
        if (event == nullptr)
            return 1;
        const uint8_t type = event->response_type & 0x7f;
        if (type == XCB_CREATE_NOTIFY) {
            // Every new top-level window of the program is watched for drawing: Qt leaves a
            // window's background to its own first paint, so that is the
            // first change of its pixels.
            auto* created = reinterpret_cast<xcb_create_notify_event_t*>(event);
            if (created->width < minWidth) {
                std::free(event);
                continue;
            }
            if (client == 0)
                client = created->window & clientBits;
            if (!created->override_redirect && (created->window & clientBits) == client)
                xcb_damage_create(c, xcb_generate_id(c), created->window, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
            xcb_flush(c);
        } else if (type == XCB_MAP_NOTIFY) {
            // Under a reparenting window manager this is the frame's map,
            // which makes the window viewable.
            auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
            if (mapped == 0 && !map->override_redirect) {
                const long long at = now();
                xcb_get_geometry_reply_t* geometry =
                    minWidth > 0 ? xcb_get_geometry_reply(c, xcb_get_geometry(c, map->window), nullptr) : nullptr;
                if (minWidth == 0 || (geometry != nullptr && geometry->width >= minWidth))
                    mapped = at;
                std::free(geometry);
            }
        } else if (type == damage->first_event + XCB_DAMAGE_NOTIFY) {
            const long long at = now();
            auto* damaged = reinterpret_cast<xcb_damage_notify_event_t*>(event);
            // Taken as seen, so that the next drawing reports again.
            xcb_damage_subtract(c, damaged->damage, XCB_NONE, XCB_NONE);
            if (painted == 0 && showsContent(c, damaged->drawable, damaged->geometry.width, damaged->geometry.height))
                painted = at;
        }
        std::free(event);
    }
    std::printf("%lld %lld\n", mapped, painted);
    std::fflush(stdout);
    xcb_disconnect(c);
    return 0;
}
