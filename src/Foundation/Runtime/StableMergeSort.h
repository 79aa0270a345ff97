#pragma once

#include <QList>

#include <utility>

// A stable bottom-up merge sort that stays well-defined with any "comes before"
// test, also one that is not a strict weak order (std::stable_sort would be
// undefined then). An element from the right run is taken only when it comes
// before the left one, so ties and inconsistent pairs keep their order.
template <typename T, typename Before> void stableMergeSort(QList<T> &items, Before before)
{
    const qsizetype n = items.size();
    if (n < 2)
        return;
    QList<T> buffer(n);
    for (qsizetype width = 1; width < n; width *= 2) {
        for (qsizetype lo = 0; lo < n; lo += 2 * width) {
            const qsizetype mid = std::min(lo + width, n);
            const qsizetype hi = std::min(lo + 2 * width, n);
            qsizetype i = lo, j = mid, k = lo;
            while (i < mid && j < hi)
                buffer[k++] = before(items[j], items[i]) ? std::move(items[j++]) : std::move(items[i++]);
            while (i < mid)
                buffer[k++] = std::move(items[i++]);
            while (j < hi)
                buffer[k++] = std::move(items[j++]);
        }
        std::swap(items, buffer);
    }
}
