// The printed form written to a PDF file.
#include "printout/list_pdf.h"

#include <QPdfWriter>
#include <fstream>

#include "editor/list/export_file.h"
#include "printout/list_printout.h"

namespace printout {

namespace {

// Points per inch of the PDF's page: fine enough for hairlines and small type.
constexpr int kPdfResolution = 600;

}  // namespace

int writeListPdf(const editor::ListFiles& files, editor::ListLayout layout, const std::string& path) {
    const std::string notWritten = "فايل «" + path + "» نوشته نشد";
    // Qt's writer says nothing of why a file cannot be made, so the file is opened here first.
    if (!std::ofstream(path, std::ios::binary | std::ios::trunc)) throw PrintoutError(notWritten);
    int pages = 0;
    editor::removedOnFailure(path, [&] {
        QPdfWriter writer(QString::fromStdString(path));
        writer.setResolution(kPdfResolution);
        writer.setCreator(QStringLiteral("Tarnwell"));
        setFormPage(writer);
        try {
            pages = paintList(files, layout, writer);
        } catch (const PrintoutError&) {
            throw PrintoutError(notWritten);
        }
    });
    return pages;
}

}  // namespace printout
