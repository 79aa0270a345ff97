#pragma once

#include <QString>

// WMO weather interpretation codes, as the forecast reports them, to the Chinese
// condition text and the symbol name the island shows. Unknown codes give
// "未知" and "questionmark.circle".
namespace WeatherCodeMapper {

[[nodiscard]] QString condition(qint64 code);
[[nodiscard]] QString symbol(qint64 code);

} // namespace WeatherCodeMapper
