// A functions list (".PLOVfun") opened in the processing window built on
// seismogram panels. The list is read and replayed by the model the window
// shares with the other form (fuzz target function_list_reflection drives that
// alone, fast); here the window's "Open" runs it, and the panels then draw
// what the list left: the processed and stacked sections, the mute points, the
// NMO picks with their hyperbolas and the velocity spectrum, the history grid.
// One window, shown over a small gather, serves every input, as it serves a
// user opening list after list (FunctionListWindow.h; showing it takes most of
// an input's time).

#include "FormGraphicDoubleOrvano2.h"
#include "FunctionListWindow.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static auto *const window = new FunctionListWindow<FormGraphicDoubleOrvano2>(
        [](FormGraphicDoubleOrvano2 &form, ClassFileOrvano *gather, ClassOrvanoGraphic *view) {
            form.initialize(gather, view, 1, nullptr);
        });
    window->open(data, size);
    return 0;
}
