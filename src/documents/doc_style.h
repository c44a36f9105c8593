#pragma once

#include <QColor>
#include <QMarginsF>
#include <QPen>
#include <vector>

// Shared value types of the document layout engine. Lengths are PDF points.
namespace Doc {

enum class Dir { Auto, Ltr, Rtl };
enum class Main { Start, End, Center, SpaceBetween };
enum class Cross { Start, End, Center, Stretch };

// One stroke: width 0 draws nothing. A dash pattern is in units of the width
// (as QPen has it): {1, 1} is dotted for a 1-point line.
struct Line
{
    double width = 0;
    QColor color = Qt::black;
    std::vector<qreal> dashes;

    bool visible() const { return width > 0; }
    QPen pen() const;
};

struct Border
{
    Line line;
    double radius = 0;
    bool left = true, top = true, right = true, bottom = true;

    bool visible() const { return line.visible() && (left || top || right || bottom); }
};

inline Line solid(double width, const QColor &color = Qt::black) { return {width, color, {}}; }
inline Line dotted(double width, const QColor &color = Qt::black) { return {width, color, {1, 1}}; }
inline Line dashed(double width, double dash, const QColor &color = Qt::black)
{
    return {width, color, {dash / width, dash / width}};
}
inline Border frame(const Line &line, double radius = 0) { return {line, radius}; }

inline QMarginsF all(double v) { return {v, v, v, v}; }
inline QMarginsF sym(double horizontal, double vertical) { return {horizontal, vertical, horizontal, vertical}; }

} // namespace Doc
