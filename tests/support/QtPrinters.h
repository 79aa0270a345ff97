#pragma once

#include <QString>

#include <ostream>

// Readable gtest failure output for Qt strings (found by argument-dependent lookup).
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
