// The dispatch layer's constant data: object classes, named constants and
// the function table, with their queries.
#include "glk/dispatch/dispatch.h"

namespace {

constexpr glui32 kClassCount = 4;

// Sorted by name in byte order, except that imagealign_InlineUp closes its
// family.
const dispatch_constant_entry kConstants[] = {
    {"evtype_Arrange", evtype_Arrange},
    {"evtype_CharInput", evtype_CharInput},
    {"evtype_Hyperlink", evtype_Hyperlink},
    {"evtype_LineInput", evtype_LineInput},
    {"evtype_MouseInput", evtype_MouseInput},
    {"evtype_None", evtype_None},
    {"evtype_Redraw", evtype_Redraw},
    {"evtype_SoundNotify", evtype_SoundNotify},
    {"evtype_Timer", evtype_Timer},
    {"filemode_Read", filemode_Read},
    {"filemode_ReadWrite", filemode_ReadWrite},
    {"filemode_Write", filemode_Write},
    {"filemode_WriteAppend", filemode_WriteAppend},
    {"fileusage_BinaryMode", fileusage_BinaryMode},
    {"fileusage_Data", fileusage_Data},
    {"fileusage_InputRecord", fileusage_InputRecord},
    {"fileusage_SavedGame", fileusage_SavedGame},
    {"fileusage_TextMode", fileusage_TextMode},
    {"fileusage_Transcript", fileusage_Transcript},
    {"fileusage_TypeMask", fileusage_TypeMask},
    {"gestalt_CharInput", gestalt_CharInput},
    {"gestalt_CharOutput", gestalt_CharOutput},
    {"gestalt_CharOutput_ApproxPrint", gestalt_CharOutput_ApproxPrint},
    {"gestalt_CharOutput_CannotPrint", gestalt_CharOutput_CannotPrint},
    {"gestalt_CharOutput_ExactPrint", gestalt_CharOutput_ExactPrint},
    {"gestalt_DrawImage", gestalt_DrawImage},
    {"gestalt_Graphics", gestalt_Graphics},
    {"gestalt_GraphicsTransparency", gestalt_GraphicsTransparency},
    {"gestalt_HyperlinkInput", gestalt_HyperlinkInput},
    {"gestalt_Hyperlinks", gestalt_Hyperlinks},
    {"gestalt_LineInput", gestalt_LineInput},
    {"gestalt_MouseInput", gestalt_MouseInput},
    {"gestalt_Sound", gestalt_Sound},
    {"gestalt_SoundMusic", gestalt_SoundMusic},
    {"gestalt_SoundNotify", gestalt_SoundNotify},
    {"gestalt_SoundVolume", gestalt_SoundVolume},
    {"gestalt_Timer", gestalt_Timer},
    {"gestalt_Version", gestalt_Version},
    {"imagealign_InlineCenter", imagealign_InlineCenter},
    {"imagealign_InlineDown", imagealign_InlineDown},
    {"imagealign_MarginLeft", imagealign_MarginLeft},
    {"imagealign_MarginRight", imagealign_MarginRight},
    {"imagealign_InlineUp", imagealign_InlineUp},
    {"keycode_Delete", keycode_Delete},
    {"keycode_Down", keycode_Down},
    {"keycode_End", keycode_End},
    {"keycode_Escape", keycode_Escape},
    {"keycode_Func1", keycode_Func1},
    {"keycode_Func10", keycode_Func10},
    {"keycode_Func11", keycode_Func11},
    {"keycode_Func12", keycode_Func12},
    {"keycode_Func2", keycode_Func2},
    {"keycode_Func3", keycode_Func3},
    {"keycode_Func4", keycode_Func4},
    {"keycode_Func5", keycode_Func5},
    {"keycode_Func6", keycode_Func6},
    {"keycode_Func7", keycode_Func7},
    {"keycode_Func8", keycode_Func8},
    {"keycode_Func9", keycode_Func9},
    {"keycode_Home", keycode_Home},
    {"keycode_Left", keycode_Left},
    {"keycode_MAXVAL", keycode_MAXVAL},
    {"keycode_PageDown", keycode_PageDown},
    {"keycode_PageUp", keycode_PageUp},
    {"keycode_Return", keycode_Return},
    {"keycode_Right", keycode_Right},
    {"keycode_Tab", keycode_Tab},
    {"keycode_Unknown", keycode_Unknown},
    {"keycode_Up", keycode_Up},
    {"seekmode_Current", seekmode_Current},
    {"seekmode_End", seekmode_End},
    {"seekmode_Start", seekmode_Start},
    {"style_Alert", style_Alert},
    {"style_BlockQuote", style_BlockQuote},
    {"style_Emphasized", style_Emphasized},
    {"style_Header", style_Header},
    {"style_Input", style_Input},
    {"style_NUMSTYLES", style_NUMSTYLES},
    {"style_Normal", style_Normal},
    {"style_Note", style_Note},
    {"style_Preformatted", style_Preformatted},
    {"style_Subheader", style_Subheader},
    {"style_User1", style_User1},
    {"style_User2", style_User2},
    {"stylehint_BackColor", stylehint_BackColor},
    {"stylehint_Indentation", stylehint_Indentation},
    {"stylehint_Justification", stylehint_Justification},
    {"stylehint_NUMHINTS", stylehint_NUMHINTS},
    {"stylehint_Oblique", stylehint_Oblique},
    {"stylehint_ParaIndentation", stylehint_ParaIndentation},
    {"stylehint_Proportional", stylehint_Proportional},
    {"stylehint_ReverseColor", stylehint_ReverseColor},
    {"stylehint_Size", stylehint_Size},
    {"stylehint_TextColor", stylehint_TextColor},
    {"stylehint_Weight", stylehint_Weight},
    {"stylehint_just_Centered", stylehint_just_Centered},
    {"stylehint_just_LeftFlush", stylehint_just_LeftFlush},
    {"stylehint_just_LeftRight", stylehint_just_LeftRight},
    {"stylehint_just_RightFlush", stylehint_just_RightFlush},
    {"winmethod_Above", winmethod_Above},
    {"winmethod_Below", winmethod_Below},
    {"winmethod_DirMask", winmethod_DirMask},
    {"winmethod_DivisionMask", winmethod_DivisionMask},
    {"winmethod_Fixed", winmethod_Fixed},
    {"winmethod_Left", winmethod_Left},
    {"winmethod_Proportional", winmethod_Proportional},
    {"winmethod_Right", winmethod_Right},
    {"wintype_AllTypes", wintype_AllTypes},
    {"wintype_Blank", wintype_Blank},
    {"wintype_Graphics", wintype_Graphics},
    {"wintype_Pair", wintype_Pair},
    {"wintype_TextBuffer", wintype_TextBuffer},
    {"wintype_TextGrid", wintype_TextGrid},
};

template <typename F>
dispatch_glk_function fn(F *function) {
    return reinterpret_cast<dispatch_glk_function>(function);
}

// In strictly increasing id order.
const dispatch_function_entry kFunctions[] = {
    {0x01, fn(glk_exit), "exit"},
    {0x02, fn(glk_set_interrupt_handler), "set_interrupt_handler"},
    {0x03, fn(glk_tick), "tick"},
    {0x04, fn(glk_gestalt), "gestalt"},
    {0x05, fn(glk_gestalt_ext), "gestalt_ext"},
    {0x20, fn(glk_window_iterate), "window_iterate"},
    {0x21, fn(glk_window_get_rock), "window_get_rock"},
    {0x22, fn(glk_window_get_root), "window_get_root"},
    {0x23, fn(glk_window_open), "window_open"},
    {0x24, fn(glk_window_close), "window_close"},
    {0x25, fn(glk_window_get_size), "window_get_size"},
    {0x26, fn(glk_window_set_arrangement), "window_set_arrangement"},
    {0x27, fn(glk_window_get_arrangement), "window_get_arrangement"},
    {0x28, fn(glk_window_get_type), "window_get_type"},
    {0x29, fn(glk_window_get_parent), "window_get_parent"},
    {0x2A, fn(glk_window_clear), "window_clear"},
    {0x2B, fn(glk_window_move_cursor), "window_move_cursor"},
    {0x2C, fn(glk_window_get_stream), "window_get_stream"},
    {0x2D, fn(glk_window_set_echo_stream), "window_set_echo_stream"},
    {0x2E, fn(glk_window_get_echo_stream), "window_get_echo_stream"},
    {0x2F, fn(glk_set_window), "set_window"},
    {0x30, fn(glk_window_get_sibling), "window_get_sibling"},
    {0x40, fn(glk_stream_iterate), "stream_iterate"},
    {0x41, fn(glk_stream_get_rock), "stream_get_rock"},
    {0x42, fn(glk_stream_open_file), "stream_open_file"},
    {0x43, fn(glk_stream_open_memory), "stream_open_memory"},
    {0x44, fn(glk_stream_close), "stream_close"},
    {0x45, fn(glk_stream_set_position), "stream_set_position"},
    {0x46, fn(glk_stream_get_position), "stream_get_position"},
    {0x47, fn(glk_stream_set_current), "stream_set_current"},
    {0x48, fn(glk_stream_get_current), "stream_get_current"},
    {0x60, fn(glk_fileref_create_temp), "fileref_create_temp"},
    {0x61, fn(glk_fileref_create_by_name), "fileref_create_by_name"},
    {0x62, fn(glk_fileref_create_by_prompt), "fileref_create_by_prompt"},
    {0x63, fn(glk_fileref_destroy), "fileref_destroy"},
    {0x64, fn(glk_fileref_iterate), "fileref_iterate"},
    {0x65, fn(glk_fileref_get_rock), "fileref_get_rock"},
    {0x66, fn(glk_fileref_delete_file), "fileref_delete_file"},
    {0x67, fn(glk_fileref_does_file_exist), "fileref_does_file_exist"},
    {0x68, fn(glk_fileref_create_from_fileref), "fileref_create_from_fileref"},
    {0x80, fn(glk_put_char), "put_char"},
    {0x81, fn(glk_put_char_stream), "put_char_stream"},
    {0x82, fn(glk_put_string), "put_string"},
    {0x83, fn(glk_put_string_stream), "put_string_stream"},
    {0x84, fn(glk_put_buffer), "put_buffer"},
    {0x85, fn(glk_put_buffer_stream), "put_buffer_stream"},
    {0x86, fn(glk_set_style), "set_style"},
    {0x87, fn(glk_set_style_stream), "set_style_stream"},
    {0x90, fn(glk_get_char_stream), "get_char_stream"},
    {0x91, fn(glk_get_line_stream), "get_line_stream"},
    {0x92, fn(glk_get_buffer_stream), "get_buffer_stream"},
    {0xA0, fn(glk_char_to_lower), "char_to_lower"},
    {0xA1, fn(glk_char_to_upper), "char_to_upper"},
    {0xB0, fn(glk_stylehint_set), "stylehint_set"},
    {0xB1, fn(glk_stylehint_clear), "stylehint_clear"},
    {0xB2, fn(glk_style_distinguish), "style_distinguish"},
    {0xB3, fn(glk_style_measure), "style_measure"},
    {0xC0, fn(glk_select), "select"},
    {0xC1, fn(glk_select_poll), "select_poll"},
    {0xD0, fn(glk_request_line_event), "request_line_event"},
    {0xD1, fn(glk_cancel_line_event), "cancel_line_event"},
    {0xD2, fn(glk_request_char_event), "request_char_event"},
    {0xD3, fn(glk_cancel_char_event), "cancel_char_event"},
    {0xD4, fn(glk_request_mouse_event), "request_mouse_event"},
    {0xD5, fn(glk_cancel_mouse_event), "cancel_mouse_event"},
    {0xD6, fn(glk_request_timer_events), "request_timer_events"},
    {0xE0, fn(glk_image_get_info), "image_get_info"},
    {0xE1, fn(glk_image_draw), "image_draw"},
    {0xE2, fn(glk_image_draw_scaled), "image_draw_scaled"},
    {0xE8, fn(glk_window_flow_break), "window_flow_break"},
    {0xE9, fn(glk_window_erase_rect), "window_erase_rect"},
    {0xEA, fn(glk_window_fill_rect), "window_fill_rect"},
    {0xEB, fn(glk_window_set_background_color), "window_set_background_color"},
    {0xF0, fn(glk_schannel_iterate), "schannel_iterate"},
    {0xF1, fn(glk_schannel_get_rock), "schannel_get_rock"},
    {0xF2, fn(glk_schannel_create), "schannel_create"},
    {0xF3, fn(glk_schannel_destroy), "schannel_destroy"},
    {0xF8, fn(glk_schannel_play), "schannel_play"},
    {0xF9, fn(glk_schannel_play_ext), "schannel_play_ext"},
    {0xFA, fn(glk_schannel_stop), "schannel_stop"},
    {0xFB, fn(glk_schannel_set_volume), "schannel_set_volume"},
    {0xFC, fn(glk_sound_load_hint), "sound_load_hint"},
    {0x100, fn(glk_set_hyperlink), "set_hyperlink"},
    {0x101, fn(glk_set_hyperlink_stream), "set_hyperlink_stream"},
    {0x102, fn(glk_request_hyperlink_event), "request_hyperlink_event"},
    {0x103, fn(glk_cancel_hyperlink_event), "cancel_hyperlink_event"},
};

constexpr glui32 kConstantCount = sizeof kConstants / sizeof kConstants[0];
constexpr glui32 kFunctionCount = sizeof kFunctions / sizeof kFunctions[0];
static_assert(kConstantCount == 113);
static_assert(kFunctionCount == 86);

}  // namespace

glui32 dispatch_count_classes(void) { return kClassCount; }

glui32 dispatch_count_constants(void) { return kConstantCount; }

const dispatch_constant_entry *dispatch_get_constant(glui32 index) {
    return index < kConstantCount ? &kConstants[index] : nullptr;
}

glui32 dispatch_count_functions(void) { return kFunctionCount; }

const dispatch_function_entry *dispatch_get_function(glui32 index) {
    return index < kFunctionCount ? &kFunctions[index] : nullptr;
}

const dispatch_function_entry *dispatch_find_function(glui32 id) {
    glui32 low = 0, high = kFunctionCount;
    while (true) {
        const glui32 middle = (low + high) / 2;
        if (kFunctions[middle].id == id) return &kFunctions[middle];
        if (low + 1 >= high) return nullptr;
        if (kFunctions[middle].id < id)
            low = middle + 1;
        else
            high = middle;
    }
}
