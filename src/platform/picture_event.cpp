/*
 * Passes the mark straight to the back end in use.
 */
#include "platform/picture_event.h"

#include "platform/backend.h"

void MarkPictureToShow() {
    CurrentBackend().OnPictureToShow();
}
