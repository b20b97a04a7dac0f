#include "base/Resources.h"

#include <QResource>

namespace base {

QStringList resourceEntries(const QString& directory)
{
    // The tree's own listing is protected: a subclass reaches it.
    struct Directory : QResource {
        using QResource::children;
        using QResource::QResource;
    };
    return Directory(directory).children();
}

} // namespace base
