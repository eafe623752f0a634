// The charts of model 3's own windows ("Причины отказов", "Прогноз"): the
// view, and the axes of operating time along and a count up.
#pragma once

#include <QChart>
#include <QChartView>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <utility>

namespace tovimo {

// A chart view named `name` with its title, the axes' numbers under the
// locale's decimal separator, the legend where `legend` says.
inline QChartView* Model3ChartView(QWidget* parent, const QString& name, const QString& title,
                                   Qt::Alignment legend) {
    auto* chart = new QChart;
    chart->setLocalizeNumbers(true);
    chart->setTitle(title);
    chart->legend()->setAlignment(legend);
    auto* view = new QChartView(chart, parent);
    view->setObjectName(name);
    view->setRenderHint(QPainter::Antialiasing);
    return view;
}

// The neutral axes of an empty chart: nothing of the figures shown before.
inline void NeutralAxes(QValueAxis* x, QValueAxis* y) {
    x->setRange(0, 1000);
    x->setTickCount(2);
    y->setRange(0, 1);
    y->setTickCount(5);
    y->setLabelFormat(QStringLiteral("%.1f"));
}

// The chart emptied of its series, with its two axes at their neutral ranges:
// made on the first call and kept after, for a chart that drops its axes and
// takes new ones leaves the old ones' labels on the screen (Qt 6.4).
inline std::pair<QValueAxis*, QValueAxis*> EmptiedHoursChart(QChart* chart, const QString& countTitle) {
    chart->removeAllSeries();
    const auto along = chart->axes(Qt::Horizontal), up = chart->axes(Qt::Vertical);
    QValueAxis* x = along.isEmpty() ? nullptr : qobject_cast<QValueAxis*>(along.front());
    QValueAxis* y = up.isEmpty() ? nullptr : qobject_cast<QValueAxis*>(up.front());
    if (!x || !y) {
        x = new QValueAxis;
        x->setTitleText(QStringLiteral("Наработка, ч"));
        x->setLabelFormat(QStringLiteral("%.0f"));
        y = new QValueAxis;
        y->setTitleText(countTitle);
        chart->addAxis(x, Qt::AlignBottom);
        chart->addAxis(y, Qt::AlignLeft);
    }
    NeutralAxes(x, y);
    return {x, y};
}

// From 0 to the next whole thousand (two thousand on a long axis) past the
// data's end, a tick at each.
inline void SetHoursRange(QValueAxis* axis, double end) {
    const double step = end > 6000 ? 2000 : 1000;
    const int ticks = std::max(1, static_cast<int>(std::ceil(end / step - 1e-9)));
    axis->setRange(0, ticks * step);
    axis->setTickCount(ticks + 1);
}

} // namespace tovimo
