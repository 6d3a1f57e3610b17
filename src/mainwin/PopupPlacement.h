#pragma once
// The window-relative placement of popups: a popup goes just below its reference window, or
// above it when it would leave the bottom of the work area of the reference's monitor, and stays
// inside that work area horizontally. The caller unloads the popup first when it should be made
// afresh.
namespace platform {
class Form;
}

// Places the popup by the reference window and shows it (top-most while Top is 1), activated.
void PlacePopup(platform::Form& reference, platform::Form& popup);
