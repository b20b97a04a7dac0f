#pragma once

#include <QString>
#include <QStringList>

namespace base {

// The names in a folder of the executable's resources (":/frame/"), read from
// the resource tree alone. Listing it through QDir would read every file's
// size from its data, and the kernel would bring the pages around each into
// memory.
QStringList resourceEntries(const QString& directory);

} // namespace base
