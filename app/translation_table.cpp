/*
 * Holds the program's interface texts as three constant tables of rows, each with a name and its
 * English, Chinese and Spanish texts, and hands each table out as a span. Message rows are looked
 * up by key, caption rows by a control's object name, and item rows by a "<control>/<index>" path.
 * The translator reads these spans and chooses one column per row. A null text in a row is
 * replaced by that row's English text at lookup. The arrays have static storage, so the spans stay
 * valid for the whole run.
 */
#include "app/translation_table.h"

namespace korvane {

namespace {

// Messages are found by a linear search on the exact name, so the first row with a given name
// wins. The numbered keys have gaps, which does not matter because nothing indexes them by number.
// Rows with only an English text, such as "Δ" or "Feet", show that English text in every language.
// IDS_38 and IDS_104 carry the same texts but are separate keys, so each must be kept up to date
// on its own. No message row here has a Spanish text, so Spanish falls back to English for every
// message.
constexpr TranslationRow messages[] = {
    {"IDS_0", "Off", "关闭", nullptr},
    {"IDS_1", "1.3 x anamorphic de-squeeze", "1.3×变形去挤", nullptr},
    {"IDS_3", "2.0 x anamorphic de-squeeze", "2.0×变形去挤", nullptr},
    {"IDS_5", "Make sure the projector will not touch the lens!", "确保投影机不会碰的镜头！",
     nullptr},
    {"IDS_23", "BF offset", "BF 抵消", nullptr},
    {"IDS_32", "H contrast", "横向对比", nullptr},
    {"IDS_33", "V contrast", "纵向对比", nullptr},
    {"IDS_34", "Δ", nullptr, nullptr},
    {"IDS_35", "TOP", "颠", nullptr},
    {"IDS_37", "MAX Δ", nullptr, nullptr},
    {"IDS_38", "Place the field-lens !", "安装现场的镜头！", nullptr},
    {"IDS_39", "Remove the field-lens !", "卸下现场镜头！", nullptr},
    {"IDS_40", "Store new preset value? !", nullptr, nullptr},
    {"IDS_41", "(Metric)", nullptr, nullptr},
    {"IDS_42", "(Imperial)", nullptr, nullptr},
    {"IDS_43", "Store preset", nullptr, nullptr},
    {"IDS_44", "What distance ", nullptr, nullptr},
    {"IDS_87", "Start", "开始", nullptr},
    {"IDS_93", "Meter", "公尺", nullptr},
    {"IDS_94", "Feet", nullptr, nullptr},
    {"IDS_98", "Store image as: ", "店面形象：", nullptr},
    {"IDS_101", "No actuator present", "没有驱动器目前", nullptr},
    {"IDS_104", "Place the field-lens !", "安装现场的镜头！", nullptr},
    {"IDS_105", "On", "打开", nullptr},
    {"IDS_107", "The mount must be in the \"short\" position", "该安装必须在“短”的位置", nullptr},
    {"IDS_108", "No camera present, close the software and (re)connect the camera",
     "没有摄像头目前，关闭软件和连接相机", nullptr},
    {"IDS_198", "1.65 x anamorphic de-squeeze", "1.65×变形去挤", nullptr},
    {"IDS_199", "1.85 x anamorphic de-squeeze", "1.85×变形去挤", nullptr},
    {"IDS_200", "1.5 x anamorphic de-squeeze", "1.5x变形去挤", nullptr},
    {"IDS_201", "The cameramount is not in a reference position !", "相机支架不在参考位置！",
     nullptr},
    {"IDS_202", "There is no preset value assigned!", "没有分配预设值！", nullptr},
    {"IDS_203", "View the basic evaluation report?", "查看基本评估报告？", nullptr},
    {"IDS_204", "View the Zoom-focus report?", "查看缩放焦点报告？", nullptr},
    {"IDS_205", "Non-existing distance (to short)", "不存在距离（短）", nullptr},
    {"IDS_206", "Non-existing distance (to long)", "不存在距离（到长）", nullptr},
    {"IDS_207", "Are you sure to delete the measurement ?", "您确定要删除测量吗？", nullptr},
    {"IDS_208", "Go to infinity position?", "去无穷大位置？", nullptr},
    {"ZoomTrackFull",
     "The zoom track holds its 25 points. Step back to replace the last one, or delete all to "
     "start a new track.",
     nullptr, nullptr},
    {"CameraMissing", "No camera", "没有摄像头", nullptr},
    {"SoftwareGain", "This camera has no gain of its own: the picture's contrast is stretched",
     nullptr, nullptr},
    {"SoftwareGainShort", "Software gain", "软件增益", nullptr},
    {"ThroughFocusTitle", "Through focus", "过焦曲线", nullptr},
    {"ThroughFocusHPeak", "H peak", "横向峰值", nullptr},
    {"ThroughFocusVPeak", "V peak", "纵向峰值", nullptr},
    {"ThroughFocusNoPeak", "no peak", "无峰值", nullptr},
    {"ThroughFocusFit", "fit", "拟合", nullptr},
    {"ThroughFocusAstigmatism", "H-V", "H-V 间距", nullptr},
    {"ThroughFocusEmpty", "Move the target", "请移动靶标", nullptr},
    {"AutoFocusNoPeak", "Auto focus found no clear peak; the target is back where it started.",
     "自动对焦未找到清晰峰值，靶标已回到起始位置。", nullptr},
    {"AutoFocusActuatorLost", "Auto focus stopped: the actuator is gone.",
     "自动对焦已停止：驱动器已断开。", nullptr},
    {"AutoFocusCarriageStuck", "Auto focus stopped: the target does not move.",
     "自动对焦已停止：靶标不动。", nullptr},
    {"AutoFocusNoCamera", "Auto focus needs the camera's pictures; there is no camera.",
     "自动对焦需要相机图像；没有相机。", nullptr},
    {"AutoFocusCameraLost", "Auto focus stopped: the camera delivers no pictures.",
     "自动对焦已停止：相机没有图像。", nullptr},
};

// Each row's name is matched against the object names of the window's controls, and every control
// with that name gets the text. One row therefore covers several controls that share a name. A row
// whose name matches no control does nothing. Label4 is the only caption row with a Spanish text.
// Caption texts replace whatever the window set before, so a control that shows a changing state
// must not have a row here unless that reset is wanted.
constexpr TranslationRow captions[] = {
    {"Mainform", "Korvane", "Korvane", nullptr},
    {"Label4", "Initializing....", "初始化系统.....", "Inicialización ...."},
    {"Label1", "Korvane lineair collimator", "Korvane 线性准直器", nullptr},
    {"Label3", "Error screen", "错误日志", nullptr},
    {"SpeedButton6", "Line graph", "线图", nullptr},
    {"SpeedButton14", "Bar graph", "条形图", nullptr},
    {"SpeedButton36", "Gain", "加强", nullptr},
    {"SpeedButton37", "Gain", "加强", nullptr},
    {"SpeedButton31", "Gain", "加强", nullptr},
    {"SpeedButton35", "Gain", "加强", nullptr},
    {"SpeedButton1", "Gain", "加强", nullptr},
    {"SpeedButton13", "Gain", "规模", nullptr},
    {"SpeedButton16", "Gain", "规模", nullptr},
    {"SpeedButton23", "Shutdown", "关闭", nullptr},
    {"CheckBox1", "Set new presets", "设置新的预设", nullptr},
    {"SpeedButton46", "Preset", "预设", nullptr},
    {"SpeedButton50", "Set F", " 选择 F", nullptr},
    {"SpeedButton41", "Meter", "公尺", nullptr},
    {"Off1", "Off", "关闭", nullptr},
    {"Button6", "Off", "关闭", nullptr},
    {"MenuItem1", "1.3 X de-squeeze", "1.3×变形去挤", nullptr},
    {"N20Xdesqueeze1", "2.0 X de-squeeze", "2.0×变形去挤", nullptr},
    {"RadioGroup1", "De-squeeze type", "德挤压式", nullptr},
    {"BitBtn56", "TOP", "颠", nullptr},
    {"Signagelookingfromcamera1", "Looking from camera", "从相机看", nullptr},
    {"Signagelookingtowardscamera1", "Looking towards camera", "看往照相机", nullptr},
    // The same text in every language.
    {"English1", "English", nullptr, nullptr},
    {"Chinese1", "中文", nullptr, nullptr},
    {"Label7", "+", nullptr, nullptr},
    {"Button1", "LOG", nullptr, nullptr},
    {"BitBtn48", "100", nullptr, nullptr},
    {"BitBtn49", "250", nullptr, nullptr},
    {"BitBtn50", "500", nullptr, nullptr},
    {"BitBtn51", "1000", nullptr, nullptr},
    {"Panel26", "On", nullptr, nullptr},
    {"BitBtn52", "On", nullptr, nullptr},
    {"BitBtn44", " Bank 1", nullptr, nullptr},
    {"BitBtn45", " Bank 2", nullptr, nullptr},
    {"BitBtn46", " Bank 3", nullptr, nullptr},
    {"BitBtn53", "Macro", nullptr, nullptr},
    {"BitBtn54", "Ref.", nullptr, nullptr},
    {"SpeedButton11", "Preset", nullptr, nullptr},
    {"Left1", "Course_decrease", nullptr, nullptr},
    {"Courseincrease1", "Course_increase", nullptr, nullptr},
    {"finedecrease1", "fine_decrease", nullptr, nullptr},
    {"fineincrease1", "fine_increase", nullptr, nullptr},
    {"St1", "Stop", nullptr, nullptr},
    {"ThroughFocusButton", "Curve", "曲线", nullptr},
    {"AutoFocusButton", "AF", "自动", nullptr},
    {"ThroughFocusClear", "Clear", "清除", nullptr},
    {"AutoFocusStop", "Stop", "停止", nullptr},
    {"N15Xdesqueeze1", "1.5 X de-squeeze", nullptr, nullptr},
    {"N185Xdesqueeze1", "1.85 X de-squeeze", nullptr, nullptr},
    {"N165Xdesqueeze1", "1.65 X de-squeeze", nullptr, nullptr},
};

// The index is the radio button's position among the group box's radio-button children, in Qt's
// child order. Reordering the buttons in the form therefore changes which text each button gets.
// The group box's own title comes from the "RadioGroup1" caption row.
constexpr TranslationRow items[] = {
    {"RadioGroup1/0", "Horizontal", "横", nullptr},
    {"RadioGroup1/1", "Vertical", "垂直", nullptr},
};

} // namespace

// The array converts to a span over all of its rows. Neither the rows nor their strings are
// copied.
std::span<const TranslationRow> MessageRows() {
    return messages;
}
std::span<const TranslationRow> CaptionRows() {
    return captions;
}
std::span<const TranslationRow> ItemRows() {
    return items;
}

} // namespace korvane
