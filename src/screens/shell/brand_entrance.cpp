/*
 * Starts the backdrop fade, the content slide and the logo turn in one call, without waiting for
 * any to finish.
 */
#include "screens/shell/brand_entrance.h"

#include "screens/shell/round_logo.h"
#include "screens/shell/screen_background.h"
#include "widgets/entrance_effect.h"

#include <numbers>

namespace BrandEntrance {

void play(ScreenBackground *backdrop, QWidget *content, RoundLogo *logo)
{
    backdrop->fadeIn();
    EntranceEffect::Motion slide;
    slide.durationMs = 1000;
    slide.delayMs = 200;
    slide.curve = QEasingCurve::OutElastic;
    slide.heightShare = 0.3;
    slide.opacity = 0.0;
    EntranceEffect::play(content, slide);
    // From -2π to 0 is one full turn, ending upright.
    logo->playEntrance(400, 2000, -2 * std::numbers::pi, 0.0);
}

} // namespace BrandEntrance
