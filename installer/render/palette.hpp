// The wizard's nine colours and the passive window's failure colour (COLORREF, 0x00BBGGRR), the names of its four fonts
// and the places of a line of text in its box.
#pragma once
#include <cstdint>

namespace render {

using colour = std::uint32_t;

inline constexpr colour clrBackground = 0x381F05;   // whole client area; the class brush
inline constexpr colour clrPanel = 0x4F2E05;        // header and footer bands; path field
inline constexpr colour clrText = 0xF2F2F2;         // titles, body texts, secondary labels
inline constexpr colour clrMuted = 0x99A8B2;        // subtitles, notes, status, disabled labels
inline constexpr colour clrAccent = 0xE5D54A;       // accent strip, primary face, tick box, bar fill
inline constexpr colour clrOnAccent = 0x051F38;     // primary label, tick mark
inline constexpr colour clrButton = 0x624A18;       // enabled secondary face
inline constexpr colour clrDisabled = 0x382408;     // disabled face
inline constexpr colour clrTrack = 0x2A3D4A;        // empty progress track, unticked box
inline constexpr colour clrFailure = 0x6B6BFF;      // the passive run's failure text (light red)

// Which of the four fonts of the state record a text uses.
enum class font { title, body, small, big };

// Where a line of text sits in its box. The values are the platform's DrawText flags for it
// (draw_win.cpp checks them), so the painter passes them on as they are.
enum class textAlign : unsigned {
    topLeft = 0x0,      // DT_TOP | DT_LEFT
    middleLeft = 0x4,   // DT_VCENTER
    centred = 0x5,      // DT_CENTER | DT_VCENTER
};

}   // namespace render
