// The translation unit that a folder's precompiled test header is built with.
