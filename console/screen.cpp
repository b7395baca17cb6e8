/*
 * Sets up and drives the console screen through the platform layer. initscreen picks code page
 * 437, derives the frame interval from the counter frequency, sizes the buffer and window to the
 * grid, and loads the sixteen-colour palette with the text attribute. flushscreen hands the whole
 * grid held in consolestate to the console as one block. The text helpers change only cell
 * characters and leave attributes as they were, and the remaining functions forward to the
 * platform calls of the same names.
 */
#include "console.h"

namespace {

// Every transfer hands over the whole visible grid as one block.
constexpr platform::coord gridblock{screenwidth, screenheight};
constexpr platform::coord blockorigin{0, 0};
constexpr std::uint32_t cursorsize = 100;
constexpr int framespersecond = 60;

// 0x00BBGGRR, the classic sixteen console colours.
constexpr std::uint32_t palette[platform::palettesize] = {
    0x000000, 0xAA0000, 0x00AA00, 0xAAAA00, 0x0000AA, 0xAA00AA, 0x00AAAA, 0xAAAAAA,
    0x555555, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
};

}  // namespace

void initscreen(consolestate &c) {
    frameclock &pacing = c.pacing;
    platform::setoutputcodepage437();
    pacing.cputimersecond = platform::counterfrequency();
    // Rounds to the nearest tick: a frequency of 10,000,000 gives (10,000,000 + 30) / 60 = 166,667
    // ticks a frame.
    pacing.frameint = (pacing.cputimersecond + framespersecond / 2) / framespersecond;
    // Width and height are changed one at a time so that neither step asks
    // for a buffer smaller than the window.
    const platform::coord current = platform::buffersize();
    platform::setbuffersize({screenwidth, current.y});
    platform::setbuffersize({current.x, screenheight});
    platform::setbuffersize(gridblock);
    platform::setwindow(c.transferregion);
    platform::setbuffersize(gridblock);
    const platform::rect window{0, 0, screenwidth, screenheight};
    platform::setbufferrecord(gridblock, textattribute, window, palette);
    pacing.tempcounter = platform::counternow();
    pacing.timecounter = pacing.tempcounter;
}

void flushscreen(consolestate &c) {
    // The region goes in and comes back as the rectangle the console reports it wrote, so
    // c.transferregion holds that result after each flush.
    platform::writeblock(c.screen, gridblock, blockorigin, &c.transferregion);
}

void initcursor() { platform::setcursorinfo(cursorsize, false); }

void holdstandardstreams() { platform::holdstandardstreams(); }

openstatus openconsole() { return platform::openconsole(); }

void closeconsole() { platform::closeconsole(); }

void placecursor(int column, int row) {
    platform::setcursorposition({static_cast<std::int16_t>(column), static_cast<std::int16_t>(row)});
}

void pausefor(std::uint32_t milliseconds) { platform::sleepmilliseconds(milliseconds); }

void beginkeypolling() { platform::beginkeypolling(); }

void writetext(consolestate &c, int row, int column, const char *text, std::size_t length) {
    for (std::size_t i = 0; i < length; ++i) cellat(c, row, column + static_cast<int>(i)).character = text[i];
}

void blankcolumns(consolestate &c, int row, int width) {
    for (int column = 0; column < width; ++column) cellat(c, row, column).character = ' ';
}
