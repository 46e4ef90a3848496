// Windows gives a program with a window no console: what it says on its standard output and error
// would be lost. From the call on, both are collected, and when the program ends having said
// something (the fatal line that no screen could be opened, the answer to --help or --version,
// a refused argument) the text is shown in a message box, an error's with the error icon. It is
// still written where the stream went, when it went somewhere (a redirection, or the terminal
// that started Wine).
#pragma once

void ShowOutputInMessageBoxAtExit();
