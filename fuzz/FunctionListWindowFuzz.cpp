// A functions list (".PLOVfun") opened in the processing window drawn on
// pictures, the window a user gets by default. The list is read and replayed by
// the model both forms share (fuzz target function_list_reflection drives that
// alone, fast); here the window's "Open" runs it, and the window then draws
// what the list left: the processed and stacked sections, the mute marks, the
// NMO picks with their hyperbolas on the section and their marks on the
// velocity spectrum, the picks' grid and the history grid. One window, shown
// over a small gather, serves every input, as it serves a user opening list
// after list (FunctionListWindow.h).

#include "FrmGraphicDoubleOrvano.h"
#include "FunctionListWindow.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static auto *const window = new FunctionListWindow<FrmGraphicDoubleOrvano>(
        [](FrmGraphicDoubleOrvano &form, ClassFileOrvano *gather, ClassOrvanoGraphic *view) {
            form.initialize(gather, view, 0, 1);
        });
    window->open(data, size);
    return 0;
}
