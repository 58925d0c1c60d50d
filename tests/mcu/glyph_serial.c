/* An 8051 program that looks glyphs up in a font karunel-export --lookup -f c made (font.c and
 * font.h) and sends them out of the serial port: for each code of its list a 1 and the glyph's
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

/* The codes looked up: 啊, 'A', 阿 and 一 (which the font leaves out), in the key the font was
 * made with. */
#ifdef KEY_UNICODE
static __code const unsigned int codes[] = {0x554A, 0x0041, 0x963F, 0x4E00};
#else
static __code const unsigned int codes[] = {0xB0A1, 0x0041, 0xB0A2, 0xD2BB};
#endif
#define CODE_COUNT (sizeof codes / sizeof codes[0])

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
    unsigned char i;
    /* Mode 1, 8 bits, timer 1 as the baud rate generator. */
    SCON = 0x50;
    TMOD = 0x20;
    TH1 = 0xFD;
    TR1 = 1;
    for (i = 0; i < CODE_COUNT; ++i) {
        const unsigned char *glyph = font_glyph(codes[i]);
#ifdef DRAW
        if (glyph != 0) {
            draw(glyph, codes[i]);
        } else {
            sendText("(no glyph)\n\n");
        }
#else
        if (glyph != 0) {
            sendGlyph(glyph, codes[i]);
        } else {
            send(0);
        }
#endif
    }
    sendText("END.");
    for (;;) {
    }
}
