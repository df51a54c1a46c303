// Lays pictures out in a grid, left to right and top to bottom, each scaled to one cell, into
// one PNG: `vx_contactsheet OUT.png COLUMNS CELL_WIDTH CELL_HEIGHT IN.png...`.
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/ToolFlags.h"

// Pictures are loaded, scaled and freed one at a time. The sheet is written after the last, so an
// unreadable input ends the run with no output written.
int main(int argc, char** argv) {
  if (vx::tools::AnsweredStandardFlag(
          argc, argv, "vx_contactsheet",
          "usage: vx_contactsheet OUT.png COLUMNS CELL_WIDTH CELL_HEIGHT IN.png...\n"))
    return 0;
  if (argc < 6) {
    std::fprintf(stderr,
                 "usage: vx_contactsheet OUT.png COLUMNS CELL_WIDTH CELL_HEIGHT IN.png...\n");
    return 2;
  }
  // atoi gives 0 for text that is not a number, which the range test below turns away.
  const int columns = std::atoi(argv[2]), cw = std::atoi(argv[3]), ch = std::atoi(argv[4]);
  const int count = argc - 5;
  if (columns < 1 || cw < 1 || ch < 1 || cw > 4096 || ch > 4096) {
    std::fprintf(stderr, "vx_contactsheet: bad grid %s x %s x %s\n", argv[2], argv[3], argv[4]);
    return 2;
  }
  // Rounds up, so a part-filled last row still counts: 7 pictures in 3 columns make (7 + 2) / 3 =
  // 3 rows.
  const int rows = (count + columns - 1) / columns;
  const int width = columns * cw, height = rows * ch;
  // Zero-filled, so cells left over in the last row stay black.
  std::vector<unsigned char> sheet(static_cast<size_t>(width) * height * 3, 0);
  for (int i = 0; i < count; ++i) {
    int w = 0, h = 0, n = 0;
    // The last argument asks for three channels whatever the file holds, matching the sheet's
    // layout.
    unsigned char* px = stbi_load(argv[5 + i], &w, &h, &n, 3);
    if (!px) {
      std::fprintf(stderr, "vx_contactsheet: cannot read %s\n", argv[5 + i]);
      return 1;
    }
    const int ox = (i % columns) * cw, oy = (i / columns) * ch;
    // A box filter over the source texels each cell texel covers.
    for (int y = 0; y < ch; ++y)
      for (int x = 0; x < cw; ++x) {
        // Shrinking 10 texels to 4, x = 1 averages texels 2 to 4. Enlarging 2 to 4, x = 0 would
        // give an empty span, so max keeps one texel and the division below never meets zero.
        const int x0 = x * w / cw, x1 = std::max(x0 + 1, (x + 1) * w / cw);
        const int y0 = y * h / ch, y1 = std::max(y0 + 1, (y + 1) * h / ch);
        for (int c = 0; c < 3; ++c) {
          long sum = 0;
          for (int sy = y0; sy < y1; ++sy)
            for (int sx = x0; sx < x1; ++sx) sum += px[(static_cast<size_t>(sy) * w + sx) * 3 + c];
          sheet[(static_cast<size_t>(oy + y) * width + ox + x) * 3 + c] =
              static_cast<unsigned char>(sum / ((x1 - x0) * (y1 - y0)));
        }
      }
    stbi_image_free(px);
  }
  if (!stbi_write_png(argv[1], width, height, 3, sheet.data(), width * 3)) {
    std::fprintf(stderr, "vx_contactsheet: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
