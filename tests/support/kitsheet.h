// A page of panel-kit drawings for a person to look at: a hidden context of
// the page's size, a dark background, titled sections of captioned cells,
// and the page written to <build>/pictures/<name>.png. Tests probe a few
// pixels of the page; they never compare it whole.
//
// A page test derives from KitSheet, calls OpenPage, lays out its sections
// with Title and Cells, probes with At and ends with SavePage:
//
//   TEST_F(KitSheet, Buttons) {
//     OpenPage(1000, 600);
//     int y = Title(10, 10, u"Buttons");
//     y = Cells(10, y, 150, 60, 6, {{u"MButton", [](int x, int y) { ... }}});
//     SavePage("kit-buttons");
//   }
//
// Header only: the page folder comes from the test's TEST_BUILD_DIR.
#pragma once

#include "gltest.h"  // GL headers through GLEW first

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "draw2d.h"
#include "files.h"
#include "image.h"
#include "mgraphics.h"
#include "mimage.h"
#include "runtime.h"

#ifndef TEST_BUILD_DIR
#error "kitsheet.h needs TEST_BUILD_DIR"
#endif

class KitSheet : public GLTest {
 public:
  struct Cell {
    String caption;                       // lines split at '\n'
    std::function<void(int x, int y)> draw;  // draws in (x, y, cell w, cell h)
  };

  static constexpr int kBgR = 40, kBgG = 44, kBgB = 52;

 protected:
  void SetUp() override {
    GLTest::SetUp();
    AppPath();  // the strips are found through the executable's folder
  }
  void TearDown() override {
    Images.reset();
    Draw2DRecord(false);
    ResetMGraphicsUnit();
    GLTest::TearDown();
  }

  // A w by h page: fresh kit state, an empty image cache, the background.
  void OpenPage(int w, int h) {
    Reopen(w, h);
    width_ = w;
    height_ = h;
    Images.reset();
    Draw2DRecord(false);
    ResetMGraphicsUnit();
    Begin2D(w, h);
    glClearColor(kBgR / 255.0f, kBgG / 255.0f, kBgB / 255.0f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
  }

  // Kit and layer state as a cell starts with it: reset, texturing off.
  // The page's image cache is kept.
  static void FreshState() {
    auto images = std::move(Images);
    ResetMGraphicsUnit();
    Images = std::move(images);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LINE_SMOOTH);
  }

  // A section title with a rule under it; the y where its content starts.
  int Title(int x, int y, const String& text) {
    FreshState();
    SetColor(235, 200, 120);
    DrawText(text, static_cast<float>(x), static_cast<float>(y));
    SetColor(90, 96, 110);
    DrawLine(static_cast<float>(x), static_cast<float>(y + 18), static_cast<float>(width_ - 10),
             static_cast<float>(y + 18));
    return y + 26;
  }

  // A caption line in the built-in font.
  static void Caption(int x, int y, const String& text) {
    SetAlpha(1);
    SetScale(1, 1);
    SetRotation(0);
    SetOrigin(0, 0);
    SetHandle(0, 0);
    SetColor(185, 192, 205);
    DrawText(text, static_cast<float>(x), static_cast<float>(y));
  }

  // Cells of w by h, `columns` to a row, each with its caption lines under
  // it; every cell starts from fresh state. The y below the last row.
  int Cells(int x, int y, int w, int h, int columns, const std::vector<Cell>& cells) {
    int lines = 1;
    for (const Cell& c : cells) lines = std::max(lines, CountLines(c.caption));
    const int rowH = h + 6 + 16 * lines + 10, colW = w + 14;
    for (size_t i = 0; i < cells.size(); ++i) {
      const int cx = x + static_cast<int>(i % columns) * colW, cy = y + static_cast<int>(i / columns) * rowH;
      FreshState();
      cells[i].draw(cx, cy);
      FreshState();
      int ly = cy + h + 6;
      String line;
      for (char16_t ch : cells[i].caption + u"\n") {
        if (ch != u'\n') {
          line.push_back(ch);
          continue;
        }
        Caption(cx, ly, line);
        ly += 16;
        line.clear();
      }
    }
    const int rows = static_cast<int>((cells.size() + columns - 1) / columns);
    return y + rows * rowH;
  }

  // A pixel from the top-left corner of the page.
  Pixel At(int x, int y) { return ReadPixel(x, height_ - 1 - y); }

  // The page as a top-row-first RGB map.
  PixmapRef ReadPage() { return ReadPixmap(width_, height_); }

  // Writes the page to <build>/pictures/<name>.png.
  void SavePage(const std::string& name) {
    const String folder = FromUtf8(TEST_BUILD_DIR "/pictures");
    CreateDir(folder);
    const PixmapRef page = ReadPage();
    ASSERT_TRUE(page);
    ASSERT_TRUE(SavePixmapPNG(*page, folder + u"/" + FromUtf8(name) + u".png"));
  }

  int width_ = 0, height_ = 0;

 private:
  static int CountLines(const String& s) {
    int n = 1;
    for (char16_t c : s) n += c == u'\n';
    return n;
  }
};
