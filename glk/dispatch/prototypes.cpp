// Prototype strings: for each Glk function id, the arguments the story
// passes and how they become argument slots.  Read as a decimal descriptor
// count, then the descriptors; flags & < > + # ! :, types Iu Is Cu Cn Qa-Qd
// S and [n ...] structures.
#include "glk/dispatch/dispatch.h"

const char *dispatch_prototype(glui32 id) {
    switch (id) {
    case 0x01: return "0:";  // exit
    case 0x03: return "0:";  // tick
    case 0x04: return "3IuIu:Iu";  // gestalt
    case 0x05: return "4IuIu&#Iu:Iu";  // gestalt_ext
    case 0x20: return "3Qa<Iu:Qa";  // window_iterate
    case 0x21: return "2Qa:Iu";  // window_get_rock
    case 0x22: return "1:Qa";  // window_get_root
    case 0x23: return "6QaIuIuIuIu:Qa";  // window_open
    case 0x24: return "2Qa<[2IuIu]:";  // window_close
    case 0x25: return "3Qa<Iu<Iu:";  // window_get_size
    case 0x26: return "4QaIuIuQa:";  // window_set_arrangement
    case 0x27: return "4Qa<Iu<Iu<Qa:";  // window_get_arrangement
    case 0x28: return "2Qa:Iu";  // window_get_type
    case 0x29: return "2Qa:Qa";  // window_get_parent
    case 0x2A: return "1Qa:";  // window_clear
    case 0x2B: return "3QaIuIu:";  // window_move_cursor
    case 0x2C: return "2Qa:Qb";  // window_get_stream
    case 0x2D: return "2QaQb:";  // window_set_echo_stream
    case 0x2E: return "2Qa:Qb";  // window_get_echo_stream
    case 0x2F: return "1Qa:";  // set_window
    case 0x30: return "2Qa:Qa";  // window_get_sibling
    case 0x40: return "3Qb<Iu:Qb";  // stream_iterate
    case 0x41: return "2Qb:Iu";  // stream_get_rock
    case 0x42: return "4QcIuIu:Qb";  // stream_open_file
    case 0x43: return "4&+#!CnIuIu:Qb";  // stream_open_memory
    case 0x44: return "2Qb<[2IuIu]:";  // stream_close
    case 0x45: return "3QbIsIu:";  // stream_set_position
    case 0x46: return "2Qb:Iu";  // stream_get_position
    case 0x47: return "1Qb:";  // stream_set_current
    case 0x48: return "1:Qb";  // stream_get_current
    case 0x60: return "3IuIu:Qc";  // fileref_create_temp
    case 0x61: return "4IuSIu:Qc";  // fileref_create_by_name
    case 0x62: return "4IuIuIu:Qc";  // fileref_create_by_prompt
    case 0x63: return "1Qc:";  // fileref_destroy
    case 0x64: return "3Qc<Iu:Qc";  // fileref_iterate
    case 0x65: return "2Qc:Iu";  // fileref_get_rock
    case 0x66: return "1Qc:";  // fileref_delete_file
    case 0x67: return "2Qc:Iu";  // fileref_does_file_exist
    case 0x68: return "4IuQcIu:Qc";  // fileref_create_from_fileref
    case 0x80: return "1Cu:";  // put_char
    case 0x81: return "2QbCu:";  // put_char_stream
    case 0x82: return "1S:";  // put_string
    case 0x83: return "2QbS:";  // put_string_stream
    case 0x84: return "1>+#Cn:";  // put_buffer
    case 0x85: return "2Qb>+#Cn:";  // put_buffer_stream
    case 0x86: return "1Iu:";  // set_style
    case 0x87: return "2QbIu:";  // set_style_stream
    case 0x90: return "2Qb:Iu";  // get_char_stream
    case 0x91: return "3Qb<+#Cn:Iu";  // get_line_stream
    case 0x92: return "3Qb<+#Cn:Iu";  // get_buffer_stream
    case 0xA0: return "2Cu:Cu";  // char_to_lower
    case 0xA1: return "2Cu:Cu";  // char_to_upper
    case 0xB0: return "4IuIuIuIs:";  // stylehint_set
    case 0xB1: return "3IuIuIu:";  // stylehint_clear
    case 0xB2: return "4QaIuIu:Iu";  // style_distinguish
    case 0xB3: return "5QaIuIu<Iu:Iu";  // style_measure
    case 0xC0: return "1<+[4IuQaIuIu]:";  // select
    case 0xC1: return "1<+[4IuQaIuIu]:";  // select_poll
    case 0xD0: return "3Qa&+#!CnIu:";  // request_line_event
    case 0xD1: return "2Qa<[4IuQaIuIu]:";  // cancel_line_event
    case 0xD2: return "1Qa:";  // request_char_event
    case 0xD3: return "1Qa:";  // cancel_char_event
    case 0xD4: return "1Qa:";  // request_mouse_event
    case 0xD5: return "1Qa:";  // cancel_mouse_event
    case 0xD6: return "1Iu:";  // request_timer_events
    case 0xE0: return "4Iu<Iu<Iu:Iu";  // image_get_info
    case 0xE1: return "5QaIuIsIs:Iu";  // image_draw
    case 0xE2: return "7QaIuIsIsIuIu:Iu";  // image_draw_scaled
    case 0xE8: return "1Qa:";  // window_flow_break
    case 0xE9: return "5QaIsIsIuIu:";  // window_erase_rect
    case 0xEA: return "6QaIuIsIsIuIu:";  // window_fill_rect
    case 0xEB: return "2QaIu:";  // window_set_background_color
    case 0xF0: return "3Qd<Iu:Qd";  // schannel_iterate
    case 0xF1: return "2Qd:Iu";  // schannel_get_rock
    case 0xF2: return "2Iu:Qd";  // schannel_create
    case 0xF3: return "1Qd:";  // schannel_destroy
    case 0xF8: return "3QdIu:Iu";  // schannel_play
    case 0xF9: return "5QdIuIuIu:Iu";  // schannel_play_ext
    case 0xFA: return "1Qd:";  // schannel_stop
    case 0xFB: return "2QdIu:";  // schannel_set_volume
    case 0xFC: return "2IuIu:";  // sound_load_hint
    case 0x100: return "1Iu:";  // set_hyperlink
    case 0x101: return "2QbIu:";  // set_hyperlink_stream
    case 0x102: return "1Qa:";  // request_hyperlink_event
    case 0x103: return "1Qa:";  // cancel_hyperlink_event
    }
    return nullptr;
}
