! The Inform library (Parser) includes its Glk wrappers under this name.
System_file;
/* The routines and constants a Parser-based story calls come from vellglk. */
Include "vellglk";
