# cmake -DIN=FILE -DOUT=FILE -P windows_text.cmake: writes the UTF-8 text IN as Windows' Notepad
# reads it without guessing: a byte-order mark first, and CR LF at every line's end.
file(READ ${IN} text)
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
string(ASCII 239 187 191 byte_order_mark)
file(WRITE ${OUT} "${byte_order_mark}${text}")
