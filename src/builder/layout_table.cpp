#include "builder/layout_table.h"

#include <iterator>

#include "builder/banner_layout.h"
#include "builder/newspaper_layout.h"
#include "builder/plain_layout.h"
#include "builder/printer_paper_layout.h"

namespace inkpost::builder {

namespace {

constexpr Layout kLayouts[] = {
    {plain::WriteAsciiBlock, plain::WriteAnsiBlock},
    {newspaper::WriteAsciiBlock, newspaper::WriteAnsiBlock},
    {printer_paper::WriteAsciiBlock, printer_paper::WriteAnsiBlock},
    {banner::WriteAsciiBlock, banner::WriteAnsiBlock},
};
constexpr int kFirstStyle = 1;

}  // namespace

const Layout* LayoutFor(std::int16_t outputStyle) {
  const int index = outputStyle - kFirstStyle;
  if (index < 0 || index >= static_cast<int>(std::size(kLayouts))) return nullptr;
  return &kLayouts[index];
}

}  // namespace inkpost::builder
