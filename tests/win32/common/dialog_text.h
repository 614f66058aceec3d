// The texts of a dialog's controls against the room each has, as laid out at
// the screen's DPI: a static's whole width, a check box's width right of its
// box. A text wider than its room is cut, or wrapped onto a line the control
// has no height for.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

struct TextRoom {
    int id;
    std::string text;
    int textWidth;    // measured with the control's own font, 0 for a control without text
    int room;         // pixels
    int unitsNeeded;  // the control's width in dialog units that its text would need
};

// The dialog's direct children in their order (the template's), each with its
// text measured where it has one: statics without a picture, and check boxes.
std::vector<TextRoom> DialogControlTexts(HWND dialog);

// A line for each control whose text is wider than its room: the text, the
// id and the width in dialog units it would need; none when all fit.
std::vector<std::string> TextsTooWide(const std::vector<TextRoom>& controls);

// Their ids alone, in the same order.
std::vector<int> ControlIds(const std::vector<TextRoom>& controls);
