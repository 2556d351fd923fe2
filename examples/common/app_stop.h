// SIGINT (Ctrl-C) and SIGTERM as the device examples' START button: the program ends
// through its own clean-up, closing every socket, with exit status 0. A second signal of
// either kind ends it at once, for a clean-up that hangs.
#ifndef APP_STOP_H
#define APP_STOP_H

// Installs the handlers; call before ZMR_Init, so that a back end that would install its
// own keeps these.
void AppStop_Install();
// True once either signal has arrived.
bool AppStop_Requested();

#endif
