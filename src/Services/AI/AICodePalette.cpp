#include "Services/AI/AICodePalette.h"

namespace {

QColor rgb(double r, double g, double b)
{
    return QColor::fromRgbF(float(r), float(g), float(b));
}

} // namespace

const AICodePalette &AICodePalette::dark()
{
    static const AICodePalette palette{
        rgb(0.84, 0.84, 0.84),
        {
            rgb(0.992, 0.791, 0.45),  // keyword
            rgb(0.966, 0.517, 0.29),  // string
            rgb(0.431, 0.714, 0.533), // type
            rgb(0.431, 0.714, 0.533), // call
            rgb(0.559, 0.504, 0.745), // number
            rgb(0.484, 0.483, 0.504), // comment
            rgb(0.431, 0.714, 0.533), // property
            rgb(0.431, 0.714, 0.533), // dot access
            rgb(0.992, 0.791, 0.45),  // preprocessing
        },
    };
    return palette;
}

const AICodePalette &AICodePalette::light()
{
    static const AICodePalette palette{
        rgb(0, 0, 0),
        {
            rgb(0.161, 0.259, 0.467), // keyword
            rgb(0.875, 0.027, 0.467), // string
            rgb(0.706, 0.27, 0.467),  // type
            rgb(0.278, 0.415, 0.593), // call
            rgb(0.161, 0.259, 0.467), // number
            rgb(0.765, 0.455, 0.11),  // comment
            rgb(0.278, 0.415, 0.593), // property
            rgb(0.278, 0.415, 0.593), // dot access
            rgb(0.392, 0.391, 0.52),  // preprocessing
        },
    };
    return palette;
}
