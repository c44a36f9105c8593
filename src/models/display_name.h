#pragma once

#include <QString>
#include <optional>

namespace DisplayName {

// The name a record shows in the interface: the (Arabic) name when the interface
// is in Arabic, otherwise the English name whenever one is set (an empty English
// name shows as it is), else the name.
QString pick(const QString &name, const std::optional<QString> &nameEn);

} // namespace DisplayName
