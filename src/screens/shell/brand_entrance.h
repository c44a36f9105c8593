#pragma once

class QWidget;
class RoundLogo;
class ScreenBackground;

// The opening of the splash, recovery and reconnect screens: the backdrop fades in while
// the content rises into place with a bounce and the logo turns once.
namespace BrandEntrance {

void play(ScreenBackground *backdrop, QWidget *content, RoundLogo *logo);

} // namespace BrandEntrance
