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

/* The header: KARUNEL_IMAGE_HEADER_SIZE bytes (48 in version 1, which had no layout fields and
 * whose glyphs are as the font stores them). A reader refuses a version it does not know. */
#define KARUNEL_IMAGE_MAGIC "KRNLFONT" /* 8 bytes, no terminating zero in the image */
#define KARUNEL_IMAGE_MAGIC_SIZE 8
#define KARUNEL_IMAGE_VERSION_AT 8      /* u16: KARUNEL_IMAGE_VERSION */
#define KARUNEL_IMAGE_KEY_AT 10         /* u16: one of KARUNEL_IMAGE_KEY_ */
#define KARUNEL_IMAGE_FONT_COUNT_AT 12  /* u16: 2 */
#define KARUNEL_IMAGE_HEADER_SIZE_AT 14 /* u16: KARUNEL_IMAGE_HEADER_SIZE */
#define KARUNEL_IMAGE_FONTS 16          /* the font entries, one after another */
#define KARUNEL_IMAGE_LAYOUT_AT 48      /* u16: one of KARUNEL_IMAGE_LAYOUT_ */
#define KARUNEL_IMAGE_BIT_ORDER_AT 50   /* u16: KARUNEL_IMAGE_MSB_FIRST or _LSB_FIRST */
#define KARUNEL_IMAGE_INK_AT 52         /* u16: KARUNEL_IMAGE_INK_ONE or _ZERO */
/* 54 to 63: reserved, 0 */

#define KARUNEL_IMAGE_VERSION 2
#define KARUNEL_IMAGE_HEADER_SIZE 64

/* What a code stands for. Font 1 holds the double-byte set's characters. */
#define KARUNEL_IMAGE_KEY_GB2312 0    /* GB2312 codes as 0xB0A1, ASCII as its byte */
#define KARUNEL_IMAGE_KEY_UNICODE 1   /* Unicode code points */
#define KARUNEL_IMAGE_KEY_GBK 2       /* GBK codes as 0x8140, ASCII as its byte */
#define KARUNEL_IMAGE_KEY_BIG5 3      /* Big5 codes as 0xA440, ASCII as its byte */
#define KARUNEL_IMAGE_KEY_SHIFT_JIS 4 /* Shift-JIS codes as 0x889F, single bytes as they are */
#define KARUNEL_IMAGE_KEY_EUC_JP 5    /* EUC-JP codes as 0xB0A1, ASCII as its byte */
#define KARUNEL_IMAGE_KEY_EUC_KR 6    /* EUC-KR codes as 0xB0A1, ASCII as its byte */

#define KARUNEL_IMAGE_ASCII 0 /* font 0: single-byte characters */
#define KARUNEL_IMAGE_HANZI 1 /* font 1: GB2312's characters, symbols included */

/* How each glyph's dots are laid out in its bytes (karunel-export's --layout). */
#define KARUNEL_IMAGE_LAYOUT_STORED 0     /* as the font file stores them: rows or columns */
#define KARUNEL_IMAGE_LAYOUT_ROW 1        /* each row top to bottom, (width + 7) / 8 bytes a row */
#define KARUNEL_IMAGE_LAYOUT_COLUMN 2     /* each column left to right, (height + 7) / 8 bytes a column */
#define KARUNEL_IMAGE_LAYOUT_ROW_COLUMN 3 /* bands of 8 columns, one byte per row of the band */
#define KARUNEL_IMAGE_LAYOUT_PAGE 4       /* pages of 8 rows, one byte per column of the page */
#define KARUNEL_IMAGE_MSB_FIRST 0         /* a byte's first dot (leftmost, or topmost) in bit 7 */
#define KARUNEL_IMAGE_LSB_FIRST 1         /* a byte's first dot in bit 0 */
#define KARUNEL_IMAGE_INK_ONE 1           /* ink dots are 1 */
#define KARUNEL_IMAGE_INK_ZERO 0          /* ink dots are 0 (padding bits stay 0) */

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
