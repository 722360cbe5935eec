// The wizard's nine colours (COLORREF, 0x00BBGGRR) and the names of its four fonts.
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

// Which of the four fonts of the state record a text uses.
enum class font { title, body, small, big };

// DrawTextW format flags (the same numbers as the platform's DT_* values).
inline constexpr unsigned dtTop = 0x0;
inline constexpr unsigned dtCenter = 0x1;
inline constexpr unsigned dtVCenter = 0x4;
inline constexpr unsigned dtWordBreak = 0x10;
inline constexpr unsigned dtSingleLine = 0x20;
inline constexpr unsigned dtNoPrefix = 0x800;

}   // namespace render
