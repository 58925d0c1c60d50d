/* The FreeType modules the Windows programs are built with: what opens the fonts karunel-fonts and
 * karunel-edit draw from (TrueType and OpenType outlines, TrueType and CFF, collections; PCF, also
 * gzipped, and BDF), hints them as the Linux build's FreeType does (the autofitter takes the TrueType
 * fonts that carry no instructions, such as AR PL UMing), and renders them in black and white.
 * Found before FreeType's own list by the include path cmake/freetype_modules.cmake sets; the
 * order is FreeType's, so a face is opened by the same driver as on Linux. */
FT_USE_MODULE(FT_Module_Class, autofit_module_class)
FT_USE_MODULE(FT_Driver_ClassRec, tt_driver_class)
FT_USE_MODULE(FT_Driver_ClassRec, cff_driver_class)
FT_USE_MODULE(FT_Driver_ClassRec, pcf_driver_class)
FT_USE_MODULE(FT_Driver_ClassRec, bdf_driver_class)
FT_USE_MODULE(FT_Module_Class, psaux_module_class)
FT_USE_MODULE(FT_Module_Class, psnames_module_class)
FT_USE_MODULE(FT_Module_Class, pshinter_module_class)
FT_USE_MODULE(FT_Module_Class, sfnt_module_class)
FT_USE_MODULE(FT_Renderer_Class, ft_smooth_renderer_class)
FT_USE_MODULE(FT_Renderer_Class, ft_raster1_renderer_class)
