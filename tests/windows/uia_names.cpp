// Prints the timer's UI Automation tree, one element a line, indented by
// depth: "<control type id> <type> \"<Name>\"". Tries the COM client first,
// then the flat API; every failing call is printed as "fail: CALL hr=0x...",
// so that the emulator's gaps are told from the program's.
//   uia_names.exe [SECONDS [com|flat]]   (the wait for the window, 60 s;
//                                          the API, both by default)
// Exit: 0 a tree was printed, 2 no window, 3 no API gave the window's
// element, 4 a call did not return ("hang: CALL").
#include <windows.h>
#include <ole2.h>
#include <oleauto.h>
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The client interfaces are missing from this toolchain's headers: declared
// here up to the last method used, in their order.
struct Element;
struct Walker;
struct Automation : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE CompareElements(Element*, Element*, BOOL*) = 0;
    virtual HRESULT STDMETHODCALLTYPE CompareRuntimeIds(SAFEARRAY*, SAFEARRAY*, BOOL*) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetRootElement(Element**) = 0;
    virtual HRESULT STDMETHODCALLTYPE ElementFromHandle(HWND, Element**) = 0;
    virtual HRESULT STDMETHODCALLTYPE ElementFromPoint(POINT, Element**) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetFocusedElement(Element**) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetRootElementBuildCache(IUnknown*, Element**) = 0;
    virtual HRESULT STDMETHODCALLTYPE ElementFromHandleBuildCache(HWND, IUnknown*, Element**) = 0;
    virtual HRESULT STDMETHODCALLTYPE ElementFromPointBuildCache(POINT, IUnknown*, Element**) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetFocusedElementBuildCache(IUnknown*, Element**) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateTreeWalker(IUnknown*, Walker**) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ControlViewWalker(Walker**) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ContentViewWalker(Walker**) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_RawViewWalker(Walker**) = 0;
};
struct Walker : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE GetParentElement(Element*, Element**) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetFirstChildElement(Element*, Element**) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetLastChildElement(Element*, Element**) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetNextSiblingElement(Element*, Element**) = 0;
};
struct Element : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE SetFocus() = 0;
    virtual HRESULT STDMETHODCALLTYPE GetRuntimeId(SAFEARRAY**) = 0;
    virtual HRESULT STDMETHODCALLTYPE FindFirst(int, IUnknown*, Element**) = 0;
    virtual HRESULT STDMETHODCALLTYPE FindAll(int, IUnknown*, IUnknown**) = 0;
    virtual HRESULT STDMETHODCALLTYPE FindFirstBuildCache(int, IUnknown*, IUnknown*, Element**) = 0;
    virtual HRESULT STDMETHODCALLTYPE FindAllBuildCache(int, IUnknown*, IUnknown*, IUnknown**) = 0;
    virtual HRESULT STDMETHODCALLTYPE BuildUpdatedCache(IUnknown*, Element**) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetCurrentPropertyValue(int, VARIANT*) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetCurrentPropertyValueEx(int, BOOL, VARIANT*) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetCachedPropertyValue(int, VARIANT*) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetCachedPropertyValueEx(int, BOOL, VARIANT*) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetCurrentPatternAs(int, REFIID, void**) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetCachedPatternAs(int, REFIID, void**) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetCurrentPattern(int, IUnknown**) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetCachedPattern(int, IUnknown**) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetCachedParent(Element**) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetCachedChildren(IUnknown**) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CurrentProcessId(int*) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CurrentControlType(int*) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CurrentLocalizedControlType(BSTR*) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CurrentName(BSTR*) = 0;
};
const CLSID kClsidAutomation = {0xff48dba4, 0x60ef, 0x4201, {0xaa, 0x87, 0x54, 0x10, 0x3e, 0xef, 0x59, 0x4e}};
const IID kIidAutomation = {0x30cbe57d, 0xd9d0, 0x452a, {0xab, 0x13, 0x7a, 0xc5, 0xac, 0x48, 0x25, 0xee}};

// The flat API, looked up at run time: this toolchain has no import library.
typedef void* Node;
struct Condition { int type; };  // ConditionType_True = 0
struct CacheRequest {
    Condition* view;
    int scope;  // TreeScope_Element = 1
    int* properties;
    int propertyCount;
    int* patterns;
    int patternCount;
    int mode;  // AutomationElementMode_Full = 1
};
typedef HRESULT(WINAPI* NodeFromHandleFn)(HWND, Node*);
typedef HRESULT(WINAPI* GetPropertyValueFn)(Node, int, VARIANT*);
typedef HRESULT(WINAPI* NavigateFn)(Node, int, Condition*, CacheRequest*, SAFEARRAY**, BSTR*);
typedef HRESULT(WINAPI* NodeFromVariantFn)(VARIANT*, Node*);
typedef BOOL(WINAPI* NodeReleaseFn)(Node);

const int kNameProperty = 30005, kControlTypeProperty = 30003;
const int kNextSibling = 1, kFirstChild = 3;
// Against a cycle in a broken tree.
const int kMaxDepth = 12, kMaxElements = 400;
int printed = 0;
// The call under way and a count of those done, watched by the main thread.
const char* volatile pending = "";
volatile LONG progress = 0;
void calling(const char* call) {
    pending = call;
    InterlockedIncrement(&progress);
}

void failed(const char* call, HRESULT hr) { std::printf("fail: %s hr=0x%08lx\n", call, (unsigned long)hr); }

std::string utf8(const wchar_t* text, int length = -1) {
    if (!text) return std::string();
    int size = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string out(size > 0 ? size : 0, '\0');
    if (size > 0) WideCharToMultiByte(CP_UTF8, 0, text, length, &out[0], size, nullptr, nullptr);
    if (length < 0 && !out.empty()) out.pop_back();  // the terminating NUL
    return out;
}

const char* typeName(int id) {
    static const char* names[] = {"button", "calendar", "checkbox", "combobox", "edit", "hyperlink", "image",
        "listitem", "list", "menu", "menubar", "menuitem", "progressbar", "radiobutton", "scrollbar", "slider",
        "spinner", "statusbar", "tab", "tabitem", "text", "toolbar", "tooltip", "tree", "treeitem", "custom",
        "group", "thumb", "datagrid", "dataitem", "document", "splitbutton", "window", "pane", "header",
        "headeritem", "table", "titlebar", "separator", "semanticzoom", "appbar"};
    return id >= 50000 && id < 50000 + int(sizeof names / sizeof *names) ? names[id - 50000] : "?";
}

void line(int depth, int type, const std::string& name) {
    std::printf("%*s%d %s \"%s\"\n", depth * 2, "", type, typeName(type), name.c_str());
    std::fflush(stdout);
    ++printed;
}

void walkCom(Walker* walker, Element* element, int depth) {
    BSTR name = nullptr;
    int type = 0;
    calling("IUIAutomationElement::get_CurrentName");
    HRESULT hr = element->get_CurrentName(&name);
    if (FAILED(hr)) failed("IUIAutomationElement::get_CurrentName", hr);
    calling("IUIAutomationElement::get_CurrentControlType");
    hr = element->get_CurrentControlType(&type);
    if (FAILED(hr)) failed("IUIAutomationElement::get_CurrentControlType", hr);
    line(depth, type, utf8(name));
    SysFreeString(name);
    if (depth >= kMaxDepth) return;
    Element* child = nullptr;
    calling("IUIAutomationTreeWalker::GetFirstChildElement");
    hr = walker->GetFirstChildElement(element, &child);
    if (FAILED(hr)) failed("IUIAutomationTreeWalker::GetFirstChildElement", hr);
    while (child && printed < kMaxElements) {
        walkCom(walker, child, depth + 1);
        Element* next = nullptr;
        calling("IUIAutomationTreeWalker::GetNextSiblingElement");
        hr = walker->GetNextSiblingElement(child, &next);
        if (FAILED(hr)) failed("IUIAutomationTreeWalker::GetNextSiblingElement", hr);
        child->Release();
        child = next;
    }
    if (child) child->Release();
}

bool viaCom(HWND window) {
    Automation* automation = nullptr;
    HRESULT hr = CoCreateInstance(kClsidAutomation, nullptr, CLSCTX_INPROC_SERVER, kIidAutomation,
                                  reinterpret_cast<void**>(&automation));
    // Not asked of the DLL's class factory directly: Wine 8's is a stub
    // that aborts the process.
    if (FAILED(hr)) { failed("CoCreateInstance(CUIAutomation)", hr); return false; }
    Element* root = nullptr;
    calling("IUIAutomation::ElementFromHandle");
    hr = automation->ElementFromHandle(window, &root);
    if (FAILED(hr) || !root) {
        failed("IUIAutomation::ElementFromHandle", FAILED(hr) ? hr : E_POINTER);
        automation->Release();
        return false;
    }
    // The raw view holds every element; the control view is the fallback.
    Walker* walker = nullptr;
    hr = automation->get_RawViewWalker(&walker);
    if (FAILED(hr) || !walker) {
        failed("IUIAutomation::get_RawViewWalker", FAILED(hr) ? hr : E_POINTER);
        walker = nullptr;
        hr = automation->get_ControlViewWalker(&walker);
        if (FAILED(hr) || !walker) failed("IUIAutomation::get_ControlViewWalker", FAILED(hr) ? hr : E_POINTER);
    }
    std::printf("api: com (%s)\n", walker ? "walker" : "root only");
    if (walker) {
        walkCom(walker, root, 0);
        walker->Release();
    } else {
        walkCom(nullptr, root, kMaxDepth);
    }
    root->Release();
    automation->Release();
    return true;
}

struct Flat {
    NodeFromHandleFn nodeFromHandle;
    GetPropertyValueFn getPropertyValue;
    NavigateFn navigate;
    NodeFromVariantFn nodeFromVariant;
    NodeReleaseFn nodeRelease;
};

// The node a navigation leads to, or null: the answer is a two-dimensional
// array whose first cell holds the node.
Node navigate(const Flat& api, Node from, int direction, const char* call) {
    Condition all = {0};
    CacheRequest request = {&all, 1, nullptr, 0, nullptr, 0, 1};
    SAFEARRAY* answer = nullptr;
    BSTR structure = nullptr;
    calling(call);
    HRESULT hr = api.navigate(from, direction, &all, &request, &answer, &structure);
    SysFreeString(structure);
    if (FAILED(hr)) { failed(call, hr); return nullptr; }
    if (!answer) return nullptr;
    Node node = nullptr;
    LONG index[2] = {0, 0};
    VARIANT cell;
    VariantInit(&cell);
    hr = SafeArrayGetElement(answer, index, &cell);
    if (FAILED(hr)) failed("SafeArrayGetElement", hr);
    else if (FAILED(hr = api.nodeFromVariant(&cell, &node))) failed("UiaHUiaNodeFromVariant", hr);
    VariantClear(&cell);
    SafeArrayDestroy(answer);
    return node;
}

void walkFlat(const Flat& api, Node node, int depth) {
    VARIANT value;
    VariantInit(&value);
    std::string name;
    calling("UiaGetPropertyValue(Name)");
    HRESULT hr = api.getPropertyValue(node, kNameProperty, &value);
    if (FAILED(hr)) failed("UiaGetPropertyValue(Name)", hr);
    else if (value.vt == VT_BSTR) name = utf8(value.bstrVal);
    VariantClear(&value);
    int type = 0;
    calling("UiaGetPropertyValue(ControlType)");
    hr = api.getPropertyValue(node, kControlTypeProperty, &value);
    if (FAILED(hr)) failed("UiaGetPropertyValue(ControlType)", hr);
    else if (value.vt == VT_I4) type = value.lVal;
    VariantClear(&value);
    line(depth, type, name);
    if (depth >= kMaxDepth) return;
    Node child = navigate(api, node, kFirstChild, "UiaNavigate(FirstChild)");
    while (child && printed < kMaxElements) {
        walkFlat(api, child, depth + 1);
        Node next = navigate(api, child, kNextSibling, "UiaNavigate(NextSibling)");
        api.nodeRelease(child);
        child = next;
    }
    if (child) api.nodeRelease(child);
}

bool viaFlat(HWND window) {
    HMODULE core = LoadLibraryW(L"uiautomationcore.dll");
    if (!core) { failed("LoadLibrary(uiautomationcore.dll)", HRESULT_FROM_WIN32(GetLastError())); return false; }
    Flat api = {
        reinterpret_cast<NodeFromHandleFn>(reinterpret_cast<void*>(GetProcAddress(core, "UiaNodeFromHandle"))),
        reinterpret_cast<GetPropertyValueFn>(reinterpret_cast<void*>(GetProcAddress(core, "UiaGetPropertyValue"))),
        reinterpret_cast<NavigateFn>(reinterpret_cast<void*>(GetProcAddress(core, "UiaNavigate"))),
        reinterpret_cast<NodeFromVariantFn>(reinterpret_cast<void*>(GetProcAddress(core, "UiaHUiaNodeFromVariant"))),
        reinterpret_cast<NodeReleaseFn>(reinterpret_cast<void*>(GetProcAddress(core, "UiaNodeRelease")))};
    if (!api.nodeFromHandle || !api.getPropertyValue || !api.navigate || !api.nodeFromVariant || !api.nodeRelease) {
        failed("GetProcAddress(Uia*)", HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND));
        return false;
    }
    Node root = nullptr;
    calling("UiaNodeFromHandle");
    HRESULT hr = api.nodeFromHandle(window, &root);
    if (FAILED(hr) || !root) { failed("UiaNodeFromHandle", FAILED(hr) ? hr : E_POINTER); return false; }
    std::printf("api: flat\n");
    walkFlat(api, root, 0);
    api.nodeRelease(root);
    return true;
}

struct Job {
    HWND window;
    const char* api;
    int result;
};

DWORD WINAPI probe(void* data) {
    Job* job = static_cast<Job*>(data);
    HRESULT hr = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    if (FAILED(hr)) failed("CoInitializeEx", hr);
    bool com = std::strcmp(job->api, "flat") != 0, flat = std::strcmp(job->api, "com") != 0;
    bool ok = com && viaCom(job->window);
    // The flat API is asked too when the COM client printed no more than the
    // window itself: it may reach further.
    if (flat && (!ok || printed <= 1)) {
        int before = printed;
        printed = 0;
        ok = viaFlat(job->window) || before > 0;
    }
    CoUninitialize();
    job->result = ok ? 0 : 3;
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Lines end in \n alone, as the scripts reading them expect.
    _setmode(_fileno(stdout), _O_BINARY);
    int seconds = argc > 1 ? std::atoi(argv[1]) : 60;
    // Polled: the window comes when the program has started, however long
    // that takes; the deadline only catches a program that never shows it.
    HWND window = nullptr;
    for (ULONGLONG end = GetTickCount64() + ULONGLONG(seconds) * 1000; !window;) {
        window = FindWindowW(nullptr, L"Vantoli语音定时器");
        if (!window) {
            if (GetTickCount64() > end) { std::printf("no window\n"); return 2; }
            Sleep(50);
        }
    }
    // Every call crosses to the program, which may never answer: the walk
    // runs on a thread of its own and a call still under way after 20 s
    // (each takes milliseconds) is reported by name.
    Job job = {window, argc > 2 ? argv[2] : "both", 3};
    HANDLE thread = CreateThread(nullptr, 0, probe, &job, 0, nullptr);
    LONG seen = -1;
    ULONGLONG since = GetTickCount64();
    while (WaitForSingleObject(thread, 100) == WAIT_TIMEOUT) {
        if (progress != seen) {
            seen = progress;
            since = GetTickCount64();
        } else if (GetTickCount64() - since > 20000) {
            std::printf("hang: %s did not return\n", pending);
            std::fflush(stdout);
            ExitProcess(4);
        }
    }
    return job.result;
}
