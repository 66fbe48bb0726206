// Reading of "|"-separated text fields, as the servers' reply lines use them.
#pragma once

// Copies the field of text that starts at text (up to the next "|" or the
// end) into buffer, at most size - 1 characters (a longer field is cut),
// with the blanks at both ends removed. Returns the position just after the
// "|", or the end of the text when there is none. With size 0 or less
// nothing is written; a null text gives an empty field and null.
const char *NextPipeField(const char *text, char *buffer, int size);
