/* A reader of karunel-export's flash image, as firmware would look a glyph up in it, written
 * from export/karunel_font_image.h alone.
 *
 *   image_reader IMAGE KEY [CODE...]   (KEY 0 GB2312, 1 Unicode; codes in hex)
 *
 * Checks the header (a version it does not know is refused), then prints "CODE BYTES" for each
 * code, or "CODE -" when the image has no glyph for it; with no codes, the header's layout:
 * "layout N bit-order N ink N". */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "karunel_font_image.h"

static unsigned char image[1 << 16];

/* The glyph of `code` in font `font`, or a null pointer; `bytes` gets its size. */
static const unsigned char *find(unsigned int font, unsigned int code, unsigned int *bytes)
{
    const unsigned char *entry = image + KARUNEL_IMAGE_FONTS + font * KARUNEL_IMAGE_ENTRY_SIZE;
    const unsigned char *codes = image + KARUNEL_IMAGE_U32(entry + KARUNEL_IMAGE_ENTRY_CODES);
    unsigned long low = 0;
    unsigned long high = KARUNEL_IMAGE_U16(entry + KARUNEL_IMAGE_ENTRY_COUNT);
    *bytes = KARUNEL_IMAGE_U16(entry + KARUNEL_IMAGE_ENTRY_GLYPH_BYTES);
    while (low < high) {
        unsigned long middle = low + (high - low) / 2;
        unsigned int found = KARUNEL_IMAGE_U16(codes + 2 * middle);
        if (found < code) {
            low = middle + 1;
        } else if (found > code) {
            high = middle;
        } else {
            return image + KARUNEL_IMAGE_U32(entry + KARUNEL_IMAGE_ENTRY_GLYPHS) + middle * *bytes;
        }
    }
    return NULL;
}

int main(int argc, char **argv)
{
    FILE *file;
    size_t size;
    int i;
    if (argc < 3 || (file = fopen(argv[1], "rb")) == NULL) {
        fprintf(stderr, "usage: image_reader IMAGE KEY CODE...\n");
        return 2;
    }
    size = fread(image, 1, sizeof image, file);
    fclose(file);
    /* A version this reader does not know is refused, as firmware would refuse it. */
    if (size < KARUNEL_IMAGE_HEADER_SIZE || memcmp(image, KARUNEL_IMAGE_MAGIC, KARUNEL_IMAGE_MAGIC_SIZE) != 0 ||
        KARUNEL_IMAGE_U16(image + KARUNEL_IMAGE_VERSION_AT) != KARUNEL_IMAGE_VERSION ||
        KARUNEL_IMAGE_U16(image + KARUNEL_IMAGE_KEY_AT) != strtoul(argv[2], NULL, 10) ||
        KARUNEL_IMAGE_U16(image + KARUNEL_IMAGE_FONT_COUNT_AT) != 2 ||
        KARUNEL_IMAGE_U16(image + KARUNEL_IMAGE_HEADER_SIZE_AT) != KARUNEL_IMAGE_HEADER_SIZE) {
        fprintf(stderr, "image_reader: %s is not an image of this layout and key\n", argv[1]);
        return 1;
    }
    if (argc == 3) {
        printf("layout %u bit-order %u ink %u\n", KARUNEL_IMAGE_U16(image + KARUNEL_IMAGE_LAYOUT_AT),
               KARUNEL_IMAGE_U16(image + KARUNEL_IMAGE_BIT_ORDER_AT), KARUNEL_IMAGE_U16(image + KARUNEL_IMAGE_INK_AT));
    }
    for (i = 3; i < argc; ++i) {
        unsigned int code = (unsigned int)strtoul(argv[i], NULL, 16);
        unsigned int bytes = 0;
        unsigned int b;
        const unsigned char *glyph = find(KARUNEL_IMAGE_ASCII, code, &bytes);
        if (glyph == NULL) {
            glyph = find(KARUNEL_IMAGE_HANZI, code, &bytes);
        }
        printf("%04X ", code);
        if (glyph == NULL) {
            printf("-");
        }
        for (b = 0; glyph != NULL && b < bytes; ++b) {
            printf("%02X", glyph[b]);
        }
        printf("\n");
    }
    return 0;
}
