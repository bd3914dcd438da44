#pragma once
// Hover highlighting. A picture button shows its hover twin, the bitmap after
// its normal one, while the mouse is over it. Only mouse moves drive it (a
// finger's too, while it is down): the move handler of a control lights the
// control's own button and puts out the lit buttons around it; a finger's
// lift puts out all of its window's (FormPointerLeave). Each button's lit flag is a field of its window, so
// a move that changes nothing costs only the flag tests; a picture is loaded
// only when a button changes state.
#include "ui/controls.h"
#include "ui/window.h"

namespace tg {

// A picture button of the window W: its control, its normal bitmap (the
// hover twin is the next one) and the field of W that says it shows the twin.
template <class W> struct HoverButton {
    const char* name;
    int normalPicture;
    bool W::*lit;
};

// Loads the program's bitmap into the named picture of the window; a missing
// bitmap is an error that names it.
void showButtonPicture(ui::Window& window, const char* name, int bitmap);

// The flag changes only once the picture has loaded: after an error the next
// move over the control tries again.
template <class W> void lightButton(W& window, const HoverButton<W>& button)
{
    if (window.*button.lit)
        return;
    showButtonPicture(window, button.name, button.normalPicture + 1);
    window.*button.lit = true;
}

template <class W> void darkenButton(W& window, const HoverButton<W>& button)
{
    if (!(window.*button.lit))
        return;
    showButtonPicture(window, button.name, button.normalPicture);
    window.*button.lit = false;
}

} // namespace tg
