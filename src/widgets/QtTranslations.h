#pragma once
// Qt's own texts (the standard buttons of message boxes, the file and input
// dialogs) in the program's language: Italian loads Qt's Italian translations,
// English uses Qt's built-in texts.

namespace QtTranslations {

// 0 English, 1 Italian. False when the Italian translations are not installed
// (Qt's English texts then stay).
bool install(int language);

} // namespace QtTranslations
