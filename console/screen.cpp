#include "console.h"

#include <algorithm>

consolestate console;

namespace {

constexpr platform::coord testscreensize{screenwidth, screenheight};
constexpr platform::coord teststart{0, 0};
constexpr std::uint32_t cursorsize = 100;
constexpr int framespersecond = 60;

// 0x00BBGGRR, the classic sixteen console colours.
constexpr std::uint32_t palette[platform::palettesize] = {
    0x000000, 0xAA0000, 0x00AA00, 0xAAAA00, 0x0000AA, 0xAA00AA, 0x00AAAA, 0xAAAAAA,
    0x555555, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
};

}  // namespace

void initscreen() {
    platform::setoutputcodepage437();
    pacing.cputimersecond = platform::counterfrequency();
    pacing.frameint = (pacing.cputimersecond + framespersecond / 2) / framespersecond;
    // Width and height are changed one at a time so that neither step asks
    // for a buffer smaller than the window.
    const platform::coord current = platform::buffersize();
    platform::setbuffersize({screenwidth, current.y});
    platform::setbuffersize({current.x, screenheight});
    platform::setbuffersize(testscreensize);
    platform::setwindow(console.testscreenrect);
    platform::setbuffersize(testscreensize);
    const platform::rect window{0, 0, screenwidth, screenheight};
    platform::setbufferrecord(testscreensize, textattribute, window, palette);
    pacing.tempcounter = platform::counternow();
    pacing.timecounter = pacing.tempcounter;
}

void writeregion(platform::cell *image, const platform::cell *grid, platform::coord blocksize,
                 platform::coord blockorigin, platform::rect *region) {
    region->right = std::min<std::int16_t>(region->right, screenwidth - 1);
    region->bottom = std::min<std::int16_t>(region->bottom, screenheight - 1);
    for (int y = region->top; y <= region->bottom; ++y)
        for (int x = region->left; x <= region->right; ++x) {
            const int row = blockorigin.y + y - region->top;
            const int column = blockorigin.x + x - region->left;
            if (row < blocksize.y && column < blocksize.x)
                image[y * screenwidth + x] = grid[row * blocksize.x + column];
        }
}

void flushscreen() {
    platform::writeblock(console.screen, testscreensize, teststart, &console.testscreenrect);
}

void initcursor() { platform::setcursorinfo(cursorsize, false); }
