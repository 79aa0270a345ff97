#!/usr/bin/python3
"""Writes the reference tables the Chinese calendar tests compare against.

tests/data/calendar/solar-terms-2000-2100.tsv: year, term index (0 = 小寒 at 285°),
China-time (UTC+8) date and time of the moment the sun's apparent longitude
reaches 285° + 15° x index.
tests/data/calendar/lunar-months-1900-2100.tsv: first day (UTC+8 day of the new
moon), month number and leap flag of every lunar month, by the rules of the
official calendar: the month holding the winter solstice is the eleventh; in a
year of thirteen months the first month without a principal term is the leap one.
China time is UTC+8 throughout but for three new moons of 1914-1920 that fall
minutes after midnight: the almanacs of those years reckoned with Beijing's
local mean time (UTC+7:45:40) and start those months a day earlier, and the
table takes their days (ALMANAC_DAYS).

Positions come from PyEphem (VSOP87 and ELP2000; Debian package python3-ephem).
Every moment is turned into UT with the ΔT model the program itself uses for the
solar terms (SolarLongitude::deltaT, Espenak and Meeus), not PyEphem's own, so
both tables and the program's correction rows rest on one ΔT; before 1986, where
the program computes no terms, with Espenak and Meeus's polynomials of those years. ΔT of coming
decades is a guess: a new moon on which the two models disagree about the China
day lies within that guess of midnight, and its day is the published almanac's
(ALMANAC_DAYS); the script stops on such a new moon that the table lacks.

Run by hand when the tables need to grow; the tests never run it.
"""
import datetime
import math
import os
import sys

import ephem

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "data", "calendar")
FIRST, LAST = 2000, 2100  # the solar terms, as the program shows them
MONTHS_FIRST = 1900


# The published first day of the month (the almanacs and ICU agree), keyed by the
# PyEphem China-time day of its new moon, where that day is not the almanacs'.
ALMANAC_DAYS = {
    # Pre-1929 almanacs reckoned with Beijing's local mean time, 14 min 20 s behind
    # UTC+8, and these new moons fall within minutes after midnight UTC+8: before
    # it by the almanacs' clock. (Not every almanac day of those years follows
    # local mean time: 1906's fourth month, new moon 00:06, starts on 24 April.)
    datetime.date(1914, 11, 18): datetime.date(1914, 11, 17),  # 00:01:42 UTC+8
    datetime.date(1916, 2, 4): datetime.date(1916, 2, 3),  # 00:05:15 UTC+8: 春节
    datetime.date(1920, 11, 11): datetime.date(1920, 11, 10),  # 00:04:48 UTC+8
    # A new moon within ΔT's uncertainty of China midnight.
    datetime.date(2057, 9, 28): datetime.date(2057, 9, 29),  # 23:59:49 by PyEphem's ΔT, 00:00:04 by ours
}


def delta_t(year):
    """TT - UT in seconds, as SolarLongitude::deltaT computes it from 1986 on."""
    if year < 1900:
        t = year - 1860
        return 7.62 + 0.5737 * t - 0.251754 * t**2 + 0.01680668 * t**3 - 0.0004473624 * t**4 + t**5 / 233174
    if year < 1920:
        t = year - 1900
        return -2.79 + 1.494119 * t - 0.0598939 * t**2 + 0.0061966 * t**3 - 0.000197 * t**4
    if year < 1941:
        t = year - 1920
        return 21.20 + 0.84493 * t - 0.076100 * t**2 + 0.0020936 * t**3
    if year < 1961:
        t = year - 1950
        return 29.07 + 0.407 * t - t**2 / 233 + t**3 / 2547
    if year < 1986:
        t = year - 1975
        return 45.45 + 1.067 * t - t**2 / 260 - t**3 / 718
    if year < 2005:
        t = year - 2000
        return 63.86 + 0.3345 * t - 0.060374 * t**2 + 0.0017275 * t**3 + 0.000651814 * t**4 + 0.00002373599 * t**5
    if year < 2050:
        t = year - 2000
        return 62.92 + 0.32217 * t + 0.005589 * t * t
    u = (year - 1820) / 100
    return -20 + 32 * u * u - 0.5628 * (2150 - year)


def with_our_delta_t(moment):
    """A PyEphem moment (UT by PyEphem's ΔT) as UT by ours."""
    tt = moment + ephem.delta_t(moment) / 86400
    year = 2000 + (tt - ephem.Date("2000/1/1 12:00")) / 365.25
    return ephem.Date(tt - delta_t(year) / 86400)


def apparent_longitude(moment):
    sun = ephem.Sun()
    sun.compute(moment, epoch=moment)
    return math.degrees(ephem.Ecliptic(ephem.Equatorial(sun.ra, sun.dec, epoch=moment)).lon)


def term_moment(year, index):
    target = (285 + 15 * index) % 360
    moment = ephem.Date(datetime.datetime(year, 1, 5)) + index * 15.2184
    for _ in range(30):
        diff = (target - apparent_longitude(ephem.Date(moment)) + 180) % 360 - 180
        moment = ephem.Date(moment + diff / 360 * 365.2422)
        if abs(diff) < 1e-8:
            break
    return with_our_delta_t(moment)


def china_time(moment):
    return ephem.Date(moment + 8 * ephem.hour).datetime()


def main():
    terms = {(y, k): china_time(term_moment(y, k)) for y in range(MONTHS_FIRST - 1, LAST + 2) for k in range(24)}
    with open(os.path.join(ROOT, "solar-terms-2000-2100.tsv"), "w") as out:
        for (y, k), t in sorted(terms.items()):
            if FIRST <= y <= LAST:
                out.write(f"{y}\t{k}\t{t:%Y-%m-%d}\t{t:%H:%M:%S}\n")

    starts, moment = [], ephem.Date(f"{MONTHS_FIRST - 2}/11/1")
    while moment < ephem.Date(f"{LAST + 2}/3/1"):
        moment = ephem.next_new_moon(moment)
        theirs, ours = china_time(moment).date(), china_time(with_our_delta_t(moment)).date()
        if theirs in ALMANAC_DAYS:
            ours = ALMANAC_DAYS[theirs]
        elif theirs != ours:
            sys.exit(f"new moon of {theirs} is within ΔT's uncertainty of midnight: add its almanac day")
        starts.append(ours)
        moment = ephem.Date(moment + 1)
    principal = sorted(t.date() for (y, k), t in terms.items() if k % 2 == 1)

    def month_holding(day):
        return next(i for i in range(len(starts) - 1) if starts[i] <= day < starts[i + 1])

    months = []
    for y in range(MONTHS_FIRST - 1, LAST + 1):
        a, b = month_holding(terms[(y, 23)].date()), month_holding(terms[(y + 1, 23)].date())
        leap_done, number = b - a == 12, 11
        for i in range(a, b):
            if i > a:
                has_principal = any(starts[i] <= p < starts[i + 1] for p in principal)
                if not leap_done and not has_principal:
                    months.append((starts[i], number, 1))
                    leap_done = True
                    continue
                number = number % 12 + 1
            months.append((starts[i], number, 0))
    with open(os.path.join(ROOT, "lunar-months-1900-2100.tsv"), "w") as out:
        for start, number, leap in months:
            if datetime.date(MONTHS_FIRST - 1, 12, 1) <= start <= datetime.date(LAST + 1, 1, 31):
                out.write(f"{start}\t{number}\t{leap}\n")


if __name__ == "__main__":
    sys.exit(main())
