/* karunel_font_image.h: the flash image karunel-export --lookup -f bin writes, for a program that
 * reads it where it lies (docs/flash-image.md). C89; nothing but macros.
 *
 * Every number is little-endian; every code table and every glyph block starts at a multiple of
 * KARUNEL_IMAGE_ALIGNMENT from the start of the image. To find the glyph of `code`:
 *   entry  = image + KARUNEL_IMAGE_FONTS + font * KARUNEL_IMAGE_ENTRY_SIZE
 *            (font KARUNEL_IMAGE_ASCII first, then KARUNEL_IMAGE_HANZI; search both)
 *   codes  = image + KARUNEL_IMAGE_U32(entry + KARUNEL_IMAGE_ENTRY_CODES)
 *   find i < count with KARUNEL_IMAGE_U16(codes + 2 * i) == code (ascending: binary search)
 *   glyph  = image + KARUNEL_IMAGE_U32(entry + KARUNEL_IMAGE_ENTRY_GLYPHS)
 *            + i * KARUNEL_IMAGE_U16(entry + KARUNEL_IMAGE_ENTRY_GLYPH_BYTES)
 */
#ifndef KARUNEL_FONT_IMAGE_H
#define KARUNEL_FONT_IMAGE_H

/* The header: 48 bytes. */
#define KARUNEL_IMAGE_MAGIC "KRNLFONT" /* 8 bytes, no terminating zero in the image */
#define KARUNEL_IMAGE_MAGIC_SIZE 8
#define KARUNEL_IMAGE_VERSION_AT 8      /* u16: KARUNEL_IMAGE_VERSION */
#define KARUNEL_IMAGE_KEY_AT 10         /* u16: KARUNEL_IMAGE_KEY_GB2312 or _UNICODE */
#define KARUNEL_IMAGE_FONT_COUNT_AT 12  /* u16: 2 */
#define KARUNEL_IMAGE_HEADER_SIZE_AT 14 /* u16: 48 */
#define KARUNEL_IMAGE_FONTS 16          /* the font entries, one after another */

#define KARUNEL_IMAGE_VERSION 1
#define KARUNEL_IMAGE_KEY_GB2312 0  /* GB2312 codes as 0xB0A1, ASCII as its byte */
#define KARUNEL_IMAGE_KEY_UNICODE 1 /* Unicode code points */
#define KARUNEL_IMAGE_ASCII 0       /* font 0: single-byte characters */
#define KARUNEL_IMAGE_HANZI 1       /* font 1: GB2312's characters, symbols included */

/* A font entry: 16 bytes. A font without glyphs has every field 0. */
#define KARUNEL_IMAGE_ENTRY_SIZE 16
#define KARUNEL_IMAGE_ENTRY_WIDTH 0       /* u16: dots */
#define KARUNEL_IMAGE_ENTRY_HEIGHT 2      /* u16: dots */
#define KARUNEL_IMAGE_ENTRY_GLYPH_BYTES 4 /* u16: bytes of one glyph */
#define KARUNEL_IMAGE_ENTRY_COUNT 6       /* u16: glyphs, and codes */
#define KARUNEL_IMAGE_ENTRY_CODES 8       /* u32: where the code table starts, from the image's start */
#define KARUNEL_IMAGE_ENTRY_GLYPHS 12     /* u32: where the glyphs start, from the image's start */

#define KARUNEL_IMAGE_ALIGNMENT 4

/* The little-endian numbers at `p`, a pointer to unsigned char, on a target of either byte order. */
#define KARUNEL_IMAGE_U16(p) ((unsigned int)(p)[0] | (unsigned int)(p)[1] << 8)
#define KARUNEL_IMAGE_U32(p) \
    ((unsigned long)(p)[0] | (unsigned long)(p)[1] << 8 | (unsigned long)(p)[2] << 16 | (unsigned long)(p)[3] << 24)

#endif
