/*
 * Composes its saturation matrix after the colour stages already gathered.
 */
#include "camera/SaturationFilter.h"

void SaturationFilter::appendTo(FrameStages& stages) const
{
    stages.colour = ColorMatrix::saturation(saturation_).after(stages.colour);
}
