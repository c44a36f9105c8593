#pragma once

#include <QList>

namespace Sum {

// Adds the values in list order, starting from 0.
double sum(const QList<double> &values);

} // namespace Sum
