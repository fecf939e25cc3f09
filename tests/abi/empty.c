/* Stands for a firmware library that the library must name as needed. */
int firmware_library_placeholder(void) { return 0; }
