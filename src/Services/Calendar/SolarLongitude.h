#pragma once

#include <QDate>

#include <array>
#include <optional>

// The sun's apparent geocentric longitude and the 24 solar terms, after Meeus,
// "Astronomical Algorithms" (2nd ed.): VSOP87 Earth series of chapter 32 /
// appendix III, FK5 correction, nutation in longitude (chapter 22, main terms)
// and aberration (chapter 25): about one arc-second, some 25 seconds of time.
// Term k (0 = 小寒 at 285°, 23 = 冬至 at 270°) is the moment the longitude
// reaches 285° + 15° k; its day is taken in China time (UTC+8).
namespace SolarLongitude {

// Apparent longitude in degrees [0, 360) at a Julian Ephemeris Day (TT).
[[nodiscard]] double apparentLongitude(double jde);
// TT - UT in seconds for a decimal year (Espenak and Meeus polynomials).
[[nodiscard]] double deltaT(double year);
// The moment of term `index` of `year`, as a Julian Day in UT.
[[nodiscard]] double termJulianDayUT(int year, int index);
// The China-time dates of the 24 terms of `year`, in index order.
[[nodiscard]] std::array<QDate, 24> termDates(int year);

} // namespace SolarLongitude
