/*
 * Picks which chart marks, column labels and scatter points to draw so that they do not crowd.
 * Each function first keeps the final item: the last placed box, the last column label or the last
 * point in range. It then admits earlier items in order while they stay clear of what is already
 * kept. Marks and labels come back as masks parallel to their input, and the scatter as the kept
 * points themselves.
 */
#include "gui/charts/mark_thinning.h"

#include <QSet>

#include <algorithm>
#include <cmath>

namespace tovimo {

QList<bool> ThinMarks(const QList<QRectF>& boxes, double gap) {
    QList<bool> shown(boxes.size(), false);
    QList<QRectF> taken;
    auto clear = [&](const QRectF& box) {
        const QRectF padded = box.adjusted(-gap / 2, -gap / 2, gap / 2, gap / 2);
        for (const QRectF& t : taken)
            if (padded.intersects(t.adjusted(-gap / 2, -gap / 2, gap / 2, gap / 2))) return false;
        return true;
    };
    qsizetype last = boxes.size() - 1;
    while (last >= 0 && boxes[last].isEmpty())
        --last;
    if (last < 0) return shown;
    // The last placed box is taken before the loop, so earlier marks give way to it and never the
    // reverse.
    shown[last] = true;
    taken << boxes[last];
    for (qsizetype i = 0; i < last; ++i) {
        if (boxes[i].isEmpty() || !clear(boxes[i])) continue;
        shown[i] = true;
        taken << boxes[i];
    }
    return shown;
}

QList<bool> ThinColumnLabels(int count, double column, double room) {
    QList<bool> shown(std::max(count, 0), false);
    if (count <= 0) return shown;
    int step = 1;
    // The step doubles until step columns give a label its room. With column 10 and room 35 the
    // step goes 1, 2, 4 and stops, since 40 ≥ 35.
    while (step < count && step * column < room)
        step *= 2;
    int previous = 0;
    for (int i = 0; i < count; i += step) {
        shown[i] = true;
        previous = i;
    }
    const int last = count - 1;
    // Example: count 10, step 4 shows 0, 4 and 8; last is 9, and (9−8)·10 = 10 < 35, so 8 is
    // hidden and 9 shown. previous > 0 keeps the first label.
    if (previous != last && previous > 0 && (last - previous) * column < room) shown[previous] = false;
    shown[last] = true;
    return shown;
}

QList<QPointF> ThinScatter(const QList<QPointF>& points, const QRectF& range, QSize cells) {
    QList<QPointF> kept;
    const QRectF r = range.normalized();
    if (points.isEmpty() || cells.isEmpty() || !(r.width() > 0) || !(r.height() > 0)) return kept;
    const auto inside = [&](const QPointF& p) {
        return std::isfinite(p.x()) && std::isfinite(p.y()) && p.x() >= r.left() && p.x() <= r.right() &&
               p.y() >= r.top() && p.y() <= r.bottom();
    };
    const auto cellOf = [&](const QPointF& p) {
        const auto along = [](double v, double from, double width, int n) {
            // The clamp puts points on the right or top edge into the last cell instead of one
            // past it. The cell number is column·rows + row.
            return std::clamp(static_cast<qint64>((v - from) / width * n), qint64{0}, qint64{n - 1});
        };
        return along(p.x(), r.left(), r.width(), cells.width()) * cells.height() +
               along(p.y(), r.top(), r.height(), cells.height());
    };
    qsizetype last = points.size() - 1;
    while (last >= 0 && !inside(points[last]))
        --last;
    if (last < 0) return kept;
    QSet<qint64> taken;
    const qint64 lastCell = cellOf(points[last]);
    for (qsizetype i = 0; i < last; ++i) {
        if (!inside(points[i])) continue;
        const qint64 cell = cellOf(points[i]);
        // Skipping the last point's cell leaves that point as the only mark there.
        if (cell == lastCell || taken.contains(cell)) continue;
        taken.insert(cell);
        kept << points[i];
    }
    kept << points[last];
    return kept;
}

} // namespace tovimo
