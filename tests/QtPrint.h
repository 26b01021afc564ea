// SPDX-License-Identifier: MIT
#pragma once
// How failed checks print Qt's values: a text in quotes, a colour by name.

#include <QColor>
#include <QString>

#include <ostream>

inline void PrintTo(const QString& str, std::ostream* os) { *os << '"' << str.toStdString() << '"'; }
inline void PrintTo(const QColor& c, std::ostream* os) { *os << c.name().toStdString(); }
