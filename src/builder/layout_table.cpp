#include "builder/layout_table.h"

#include <iterator>

#include "builder/banner_layout.h"
#include "builder/newspaper_layout.h"
#include "builder/plain_layout.h"
#include "builder/printer_paper_layout.h"

namespace inkpost::builder {

namespace {

constexpr Layout kLayouts[] = {
    {plain::AsciiBlock, plain::AnsiBlock, 1, false, false},
    {newspaper::AsciiBlock, newspaper::AnsiBlock, 2, false, false},
    {printer_paper::AsciiBlock, printer_paper::AnsiBlock, 1, true, true},
    {banner::AsciiBlock, banner::AnsiBlock, 1, true, false},
};
constexpr int kFirstStyle = 1;

}  // namespace

const Layout* LayoutFor(std::int16_t outputStyle) {
  const int index = outputStyle - kFirstStyle;
  if (index < 0 || index >= static_cast<int>(std::size(kLayouts))) return nullptr;
  return &kLayouts[index];
}

}  // namespace inkpost::builder
