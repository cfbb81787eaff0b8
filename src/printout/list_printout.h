// The list as the printed form clerks file: A4 landscape, right to left, Persian digits; on every
// page the header block, the worker table with this page's total and the total up to it, and
// "صفحه n از m"; on the last page every count and money total of the header with the sum of the
// shares, and boxes for the employer's signature and the workshop's stamp. The workers are read
// one page at a time, so a list of any size is printed in the memory of one page of rows.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "editor/list/list_check.h"
#include "editor/list/list_layout.h"

class QPagedPaintDevice;

namespace printout {

// The page the form is laid out for: A4 landscape with margins of 10 mm.
void setFormPage(QPagedPaintDevice& device);

// Paints the form onto the device (a printer or a PDF writer whose page is set), starting a new
// page for each page after the first; the number of pages. Raises the engine's errors for a list
// it cannot read, and PrintoutError when the device cannot be painted on.
int paintList(const editor::ListFiles& files, editor::ListLayout layout, QPagedPaintDevice& device);

// What a printout that could not be made says.
inline constexpr std::string_view kNotPrinted = "چاپ ليست انجام نشد";

class PrintoutError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace printout
