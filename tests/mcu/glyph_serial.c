/* An 8051 program that looks glyphs up in a font karunel-export --lookup -f c made (font.c and
 * font.h) and sends them out of the serial port: for each character of its text a 1 and the glyph's
 * bytes, or a 0 when the font has no glyph for it; then "END." so whoever reads the port knows
 * the program got to its end. Built with -DDRAW, it draws each glyph instead, a line a row, with
 * '#' for ink and '.' for paper (the glyphs in rows, the exporter's default for these fonts).
 *
 *   sdcc -mmcs51 --model-large -c font.c
 *   sdcc -mmcs51 --model-large [-DKEY_UNICODE] [-DDRAW] glyph_serial.c font.rel
 *   s51 -t 8052 -G -S out=serial.bin glyph_serial.ihx
 */
#include <8051.h>

#include "font.h"

/* The text whose glyphs are looked up: 啊, 'A', 阿 and 一 (which the font leaves out), kept as
 * firmware keeps it: UTF-8 for a font made with --key unicode, GB2312 bytes for one made with
 * GB2312 codes. */
#ifdef KEY_UNICODE
static __code const char text[] = "啊A阿一";
#else
static __code const char text[] = "\xB0\xA1" "A" "\xB0\xA2" "\xD2\xBB";
#endif

#ifdef KEY_UNICODE
/* The code point of the UTF-8 character at `*at` (one to three bytes: GB2312's characters are all
 * in the Basic Multilingual Plane), with `*at` moved past it. */
static unsigned int nextCode(const char __code **at)
{
    const unsigned char __code *bytes = (const unsigned char __code *)*at;
    unsigned int code = bytes[0];
    unsigned char length = 1;
    unsigned char i;
    if (code >= 0xE0) {
        code &= 0x0F;
        length = 3;
    } else if (code >= 0xC0) {
        code &= 0x1F;
        length = 2;
    }
    for (i = 1; i < length; ++i) {
        code = code << 6 | (bytes[i] & 0x3F);
    }
    *at += length;
    return code;
}
#else
/* The GB2312 code at `*at`: two bytes from 0xA1 up, else one ASCII byte; `*at` moved past it. */
static unsigned int nextCode(const char __code **at)
{
    const unsigned char __code *bytes = (const unsigned char __code *)*at;
    if (bytes[0] >= 0xA1) {
        *at += 2;
        return (unsigned int)bytes[0] << 8 | bytes[1];
    }
    *at += 1;
    return bytes[0];
}
#endif

static void send(unsigned char byte)
{
    SBUF = byte;
    while (!TI) {
    }
    TI = 0;
}

static void sendText(const char *text)
{
    while (*text != '\0') {
        send((unsigned char)*text);
        ++text;
    }
}

/* A code's font: ASCII below 0x80, under either key. */
static unsigned int glyphWidth(unsigned int code)
{
    return code < 0x80 ? FONT_ASCII_WIDTH : FONT_HANZI_WIDTH;
}

static unsigned int glyphHeight(unsigned int code)
{
    return code < 0x80 ? FONT_ASCII_HEIGHT : FONT_HANZI_HEIGHT;
}

static unsigned int glyphBytes(unsigned int code)
{
    return code < 0x80 ? FONT_ASCII_BYTES : FONT_HANZI_BYTES;
}

#ifdef DRAW
static void draw(const unsigned char *glyph, unsigned int code)
{
    unsigned int rowBytes = (glyphWidth(code) + 7) / 8;
    unsigned int x;
    unsigned int y;
    for (y = 0; y < glyphHeight(code); ++y) {
        for (x = 0; x < glyphWidth(code); ++x) {
            send((glyph[y * rowBytes + x / 8] & (0x80 >> (x % 8))) != 0 ? '#' : '.');
        }
        send('\n');
    }
    send('\n');
}
#else
static void sendGlyph(const unsigned char *glyph, unsigned int code)
{
    unsigned int i;
    send(1);
    for (i = 0; i < glyphBytes(code); ++i) {
        send(glyph[i]);
    }
}
#endif

void main(void)
{
    const char __code *at = text;
    /* Mode 1, 8 bits, timer 1 as the baud rate generator. */
    SCON = 0x50;
    TMOD = 0x20;
    TH1 = 0xFD;
    TR1 = 1;
    while (*at != '\0') {
        unsigned int code = nextCode(&at);
        const unsigned char *glyph = font_glyph(code);
#ifdef DRAW
        if (glyph != 0) {
            draw(glyph, code);
        } else {
            sendText("(no glyph)\n\n");
        }
#else
        if (glyph != 0) {
            sendGlyph(glyph, code);
        } else {
            send(0);
        }
#endif
    }
    sendText("END.");
    for (;;) {
    }
}
