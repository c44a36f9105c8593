#pragma once

// The language switch's redraw: sets the application's layout direction for the active
// language and calls the retranslate() slot of every widget that has one (screens,
// dialogs, bars and controls), keeping their state.
namespace Retranslate {
void all();
} // namespace Retranslate
