/*
 * Turns a JSON layout into the controls of a window. The text is parsed, then a builder sets the
 * window's own properties, binds its events to handlers looked up by name, and walks the nested
 * controls depth first. A control joins its parent before its properties are set and gets its
 * children last, so colours and fonts pass down from finished parents. Page controls are noted on
 * the way and get their active page once the whole tree stands. The name of what is being built is
 * updated along the way, so that errors can point to it.
 */
#include "ui/layout.h"

#include "platform/error.h"
#include "ui/controls.h"
#include "ui/window.h"

#include <nlohmann/json.hpp>

#include <set>

namespace tg::ui {

namespace {

using Json = nlohmann::json;

// Good for one window: the names and page controls it gathers are not reset. It keeps references
// to the handler table and the loader, so both must outlive it.
class Builder {
public:
    Builder(std::string layoutName, const HandlerTable& handlers, const PictureLoader& loadPicture)
        : layoutName_(std::move(layoutName)), handlers_(handlers), loadPicture_(loadPicture) {}

    void buildWindow(Window& window, const Json& layout)
    {
        where_ = window.className();
        const std::set<std::string> known{"class", "caption", "clientWidth", "clientHeight", "color", "font", "borderStyle",
                                          "formStyle", "position", "events", "controls"};
        checkKeys(layout, known);
        // A layout without a class passes, because the window's own class name is the default.
        if (layout.value("class", window.className()) != window.className())
            fail("is the layout of \"" + layout.value("class", std::string{}) + "\", not of " + window.className());
        window.setCaption(layout.value("caption", std::string{}));
        window.setClientSize({layout.value("clientWidth", 0), layout.value("clientHeight", 0)});
        if (layout.contains("color"))
            window.setColor(colorOf(layout["color"]));
        // Keys the layout leaves out keep the window's present font. This must come before the
        // children, which start from their parent's font.
        if (layout.contains("font"))
            window.setFont(fontOf(layout["font"], window.font()));
        window.setBorderNone(layout.value("borderStyle", std::string{"sizeable"}) == "none");
        window.setStayOnTop(layout.value("formStyle", std::string{"normal"}) == "stayOnTop");
        const std::string position = layout.value("position", std::string{"default"});
        if (position == "maximized")
            window.setPosition(WindowPosition::Maximized);
        else if (position == "screenCenter")
            window.setPosition(WindowPosition::ScreenCenter);
        else if (position == "default")
            window.setPosition(WindowPosition::Default);
        else
            fail("has an unknown position \"" + position + "\"");
        bindEvents(window, layout);
        buildChildren(window, layout);
        // Waits until all controls exist, since a page control is noted before its sheets are
        // built.
        for (auto& [pageControl, activeName] : activePages_) {
            // Without a choice the first page shows, so sheets never overlap.
            if (activeName.empty()) {
                const auto pages = pageControl->pages();
                pageControl->setActivePage(pages.empty() ? nullptr : pages.front());
                continue;
            }
            // The sheet must sit directly in this page control; one that belongs to a page control
            // nested inside it is refused.
            auto* page = dynamic_cast<TabSheet*>(pageControl->find(activeName));
            if (!page || page->parent() != pageControl) {
                // By now this names the last control built, so it is pointed back at the page
                // control before failing.
                where_ = "control \"" + pageControl->name() + "\"";
                fail("has no page \"" + activeName + "\" to show");
            }
            pageControl->setActivePage(page);
        }
    }

    // What was being built when a property turned out to be of the wrong kind.
    const std::string& where() const { return where_; }

private:
    // Puts the place before the complaint, so callers pass only the rest of the sentence, as in:
    // The layout Main: control "ok" is named twice.
    [[noreturn]] void fail(const std::string& what) const
    {
        throw Error("The layout " + layoutName_ + ": " + where_ + " " + what);
    }

    // Refuses keys outside the given set, so a misspelt property is an error instead of being
    // silently ignored. The kinds of the values are not checked here.
    void checkKeys(const Json& node, const std::set<std::string>& known) const
    {
        if (!node.is_object())
            fail("is not an object");
        for (auto& [key, value] : node.items())
            if (!known.contains(key))
                fail("has an unknown property \"" + key + "\"");
    }

    // A non-negative whole number is taken as the colour value itself, and [0, 173, 183] as red,
    // green and blue. A negative number matches neither form and fails.
    Color colorOf(const Json& value) const
    {
        if (value.is_number_unsigned())
            return Color{value.get<std::uint32_t>()};
        if (value.is_array() && value.size() == 3)
            return Color::rgb(value[0].get<int>(), value[1].get<int>(), value[2].get<int>());
        fail("has a colour that is neither a colour value nor [red, green, blue]");
    }

    // The font passed in is the base and only the keys present change it: {"bold": true} on a 16
    // pixel font gives the same font in bold.
    Font fontOf(const Json& value, Font font) const
    {
        checkKeys(value, {"family", "height", "bold", "underline", "color"});
        font.family = value.value("family", font.family);
        font.height = value.value("height", font.height);
        font.bold = value.value("bold", font.bold);
        font.underline = value.value("underline", font.underline);
        if (value.contains("color"))
            font.color = colorOf(value["color"]);
        return font;
    }

    void bindEvents(Control& control, const Json& node)
    {
        if (!node.contains("events"))
            return;
        for (auto& [event, handlerName] : node["events"].items()) {
            // A value that is not a string throws a JSON exception here, which the outer
            // buildWindow turns into an error naming this control.
            const std::string name = handlerName.get<std::string>();
            auto found = handlers_.find(name);
            if (found == handlers_.end())
                fail("calls the handler \"" + name + "\", which the window does not have");
            const Handler& handler = found->second;
            // The variant holds one of the two kinds, so one of these pointers is null. A branch
            // below is taken only if the event name, the handler's kind and, where needed, the
            // control's class all fit; onTimer on a label therefore ends in the final error.
            const auto* mouse = std::get_if<Control::MouseHandler>(&handler);
            const auto* notify = std::get_if<Control::NotifyHandler>(&handler);
            if (event == "onMouseDown" && mouse)
                control.onMouseDown = *mouse;
            else if (event == "onMouseUp" && mouse)
                control.onMouseUp = *mouse;
            else if (event == "onMouseMove" && mouse)
                control.onMouseMove = *mouse;
            else if (event == "onClick" && notify)
                control.onClick = *notify;
            else if (event == "onTimer" && notify && dynamic_cast<Timer*>(&control))
                static_cast<Timer&>(control).onTimer = *notify;
            else if (event == "onChange" && notify && dynamic_cast<PageControl*>(&control))
                static_cast<PageControl&>(control).onChange = *notify;
            else if (event == "onShow" && notify && dynamic_cast<Window*>(&control))
                static_cast<Window&>(control).onShow = *notify;
            else if (event == "onHide" && notify && dynamic_cast<Window*>(&control))
                static_cast<Window&>(control).onHide = *notify;
            else if (event == "onClose" && notify && dynamic_cast<Window*>(&control))
                static_cast<Window&>(control).onClose = *notify;
            else if (event == "onPointerLeave" && notify && dynamic_cast<Window*>(&control))
                static_cast<Window&>(control).onPointerLeave = *notify;
            else
                fail("binds \"" + name + "\" to the event \"" + event + "\", which does not take it");
        }
    }

    // Gives null for an unknown type and leaves the error to the caller, which knows the control's
    // name. A new type needs a branch here and, for properties of its own, entries in knownKeys
    // and applyTypeProperties.
    static std::unique_ptr<Control> create(const std::string& type)
    {
        if (type == "panel")
            return std::make_unique<Panel>();
        if (type == "label")
            return std::make_unique<Label>();
        if (type == "picture")
            return std::make_unique<Picture>();
        if (type == "shape")
            return std::make_unique<Shape>();
        if (type == "radiobutton")
            return std::make_unique<RadioButton>();
        if (type == "checkbox")
            return std::make_unique<CheckBox>();
        if (type == "groupbox")
            return std::make_unique<GroupBox>();
        if (type == "pagecontrol")
            return std::make_unique<PageControl>();
        if (type == "tabsheet")
            return std::make_unique<TabSheet>();
        if (type == "timer")
            return std::make_unique<Timer>();
        return nullptr;
    }

    // Recurses with buildControl in the order of the document. It ends at controls without a
    // "controls" key, which knownKeys allows only for the container types.
    void buildChildren(Control& parent, const Json& node)
    {
        if (!node.contains("controls"))
            return;
        for (const Json& child : node["controls"])
            buildControl(parent, child);
    }

    void buildControl(Control& parent, const Json& node)
    {
        const std::string name = node.value("name", std::string{});
        const std::string type = node.value("type", std::string{});
        // Set before the checks, so that even their errors name this control.
        where_ = "control \"" + name + "\"";
        if (name.empty())
            fail("has no name");
        // Names are unique across the whole window, not just within one parent.
        if (!names_.insert(name).second)
            fail("is named twice");
        std::unique_ptr<Control> created = create(type);
        if (!created)
            fail("has an unknown type \"" + type + "\"");
        // Checked before the control is added, so one with an unknown property does not join the
        // window.
        checkKeys(node, knownKeys(type));
        // The parent owns the control from here on; the rest of the method works through the
        // reference.
        Control& control = parent.add(std::move(created));
        control.setName(name);

        // Labels, buttons and boxes take their parent's colour unless they have their own; all take its font.
        const bool parentColor = type == "label" || type == "radiobutton" || type == "checkbox" || type == "groupbox" ||
                                 type == "tabsheet";
        if (node.contains("color"))
            control.setColor(colorOf(node["color"]));
        else if (parentColor)
            control.setColor(parent.color());
        // The parent's font is already final here, because a control's children are built after
        // its own properties. A partial font is filled in from the parent's.
        control.setFont(node.contains("font") ? fontOf(node["font"], parent.font()) : parent.font());
        if (node.contains("bounds")) {
            const Json& b = node["bounds"];
            if (!b.is_array() || b.size() != 4)
                fail("has bounds that are not [left, top, width, height]");
            control.setBounds({b[0].get<int>(), b[1].get<int>(), b[2].get<int>(), b[3].get<int>()});
        }
        control.setVisible(node.value("visible", true));
        control.setTag(node.value("tag", 0));
        // Runs before the caption is set, so a label already has its sizing and wrapping when its
        // text arrives.
        applyTypeProperties(control, node);
        // Follows the type's properties, so a timer has its interval before it is switched on or
        // off.
        control.setEnabled(node.value("enabled", true));
        if (node.contains("caption"))
            control.setCaption(node["caption"].get<std::string>());
        // Bound after the properties, so setting them above cannot run the layout's handlers for
        // this control.
        bindEvents(control, node);
        buildChildren(control, node);
        // The bounds were first set when there were no sheets yet. Setting the same ones again
        // runs the page control's override with its sheets in place.
        if (auto* pages = dynamic_cast<PageControl*>(&control))
            pages->setBounds(pages->bounds());
    }

    // The keys every control takes plus those of its type, so "interval" on a label is reported as
    // unknown.
    static std::set<std::string> knownKeys(const std::string& type)
    {
        std::set<std::string> keys{"name", "type", "bounds", "visible", "enabled", "color", "font", "caption", "tag", "events"};
        const auto add = [&](std::initializer_list<const char*> more) { keys.insert(more.begin(), more.end()); };
        if (type == "label")
            add({"autoSize", "alignment", "wordWrap", "transparent"});
        else if (type == "picture")
            add({"picture", "stretch", "autoSize", "loadOnShow"});
        else if (type == "shape")
            add({"brushColor", "penColor"});
        else if (type == "radiobutton" || type == "checkbox")
            add({"checked", "alignment"});
        else if (type == "timer")
            add({"interval"});
        else if (type == "pagecontrol")
            add({"activePage"});
        // Kept apart from the chain above because a page control takes both "activePage" and
        // "controls".
        if (type == "panel" || type == "groupbox" || type == "pagecontrol" || type == "tabsheet")
            add({"controls"});
        return keys;
    }

    // Picks the branch by the control's class. Panels, group boxes and tab sheets have nothing of
    // their own and pass through unchanged.
    void applyTypeProperties(Control& control, const Json& node)
    {
        if (auto* label = dynamic_cast<Label*>(&control)) {
            // Word wrap is set while sizing is off, so a wrapping label wraps at the width of its bounds.
            label->setAutoSize(false);
            label->setWordWrap(node.value("wordWrap", false));
            label->setAutoSize(node.value("autoSize", true));
            label->setTransparent(node.value("transparent", false));
            const std::string alignment = node.value("alignment", std::string{"left"});
            if (alignment == "center")
                label->setAlignment(Alignment::Center);
            else if (alignment == "right")
                label->setAlignment(Alignment::Right);
            else if (alignment != "left")
                fail("has an unknown alignment \"" + alignment + "\"");
        } else if (auto* picture = dynamic_cast<Picture*>(&control)) {
            // Both are in place before the graphic arrives.
            picture->setStretch(node.value("stretch", false));
            picture->setAutoSize(node.value("autoSize", false));
            // With loadOnShow the loader is not run now; the picture gets a function to call
            // later.
            if (node.contains("picture") && node.value("loadOnShow", false))
                picture->setGraphicWhileShown(pendingPictureOf(node["picture"]));
            else if (node.contains("picture"))
                picture->setGraphic(pictureOf(node["picture"]));
        } else if (auto* shape = dynamic_cast<Shape*>(&control)) {
            // Set only when given, so a shape otherwise keeps its white brush and black pen.
            if (node.contains("brushColor"))
                shape->setBrushColor(colorOf(node["brushColor"]));
            if (node.contains("penColor"))
                shape->setPenColor(colorOf(node["penColor"]));
        } else if (auto* radio = dynamic_cast<RadioButton*>(&control)) {
            // The starting state is not a user's click, so it is set without notifying.
            radio->setChecked(node.value("checked", false), Notify::No);
            // Here the alignment is the side the caption stands on, the right unless the layout
            // says "left".
            radio->setCaptionLeft(node.value("alignment", std::string{"right"}) == "left");
        } else if (auto* check = dynamic_cast<CheckBox*>(&control)) {
            check->setChecked(node.value("checked", false), Notify::No);
        } else if (auto* timer = dynamic_cast<Timer*>(&control)) {
            timer->setInterval(node.value("interval", 1000));
        } else if (auto* pages = dynamic_cast<PageControl*>(&control)) {
            // The sheets do not exist yet, so only the wanted name is noted. An empty one later
            // means the first page.
            activePages_.emplace_back(pages, node.value("activePage", std::string{}));
        }
    }

    // Loads at once, with a missing id passed as 0 and a missing name as empty text. A null from
    // the loader counts as an error.
    GraphicPtr pictureOf(const Json& value) const
    {
        checkKeys(value, {"type", "id", "name"});
        const std::string type = value.value("type", std::string{});
        GraphicPtr graphic = loadPicture_(type, value.value("id", 0), value.value("name", std::string{}));
        if (!graphic)
            fail("shows a picture the program does not have");
        return graphic;
    }

    // The same picture, loaded when its window is first shown; the error then names the layout and control too.
    std::function<GraphicPtr()> pendingPictureOf(const Json& value) const
    {
        // Checked while building, so a misspelt key does not wait for the first showing to be
        // found.
        checkKeys(value, {"type", "id", "name"});
        // Everything is captured by value, because the function runs after the builder and the
        // JSON are gone. The place is captured too, since where_ moves on to the next control.
        return [load = loadPicture_, type = value.value("type", std::string{}), id = value.value("id", 0),
                name = value.value("name", std::string{}), where = "The layout " + layoutName_ + ": " + where_] {
            GraphicPtr graphic = load(type, id, name);
            if (!graphic)
                throw Error(where + " shows a picture the program does not have");
            return graphic;
        };
    }

    std::string layoutName_;
    const HandlerTable& handlers_;
    const PictureLoader& loadPicture_;
    std::string where_;
    std::set<std::string> names_;
    // The pointers stay good while building, as the controls belong to their parents in the
    // window.
    std::vector<std::pair<PageControl*, std::string>> activePages_;
};

} // namespace

// Turns JSON exceptions into Error, so callers see one kind for both unreadable text and wrong
// values. After an error the window keeps whatever was already set or added.
void buildWindow(Window& window, const std::string& layoutName, const std::string& layoutText, const HandlerTable& handlers,
                 const PictureLoader& loadPicture)
{
    Json layout;
    try {
        layout = Json::parse(layoutText);
    } catch (const Json::exception& error) {
        throw Error("The layout " + layoutName + " is not valid JSON: " + error.what());
    }
    // Stands outside the try block so that the handler below can still ask it where building
    // stopped.
    Builder builder(layoutName, handlers, loadPicture);
    try {
        builder.buildWindow(window, layout);
    } catch (const Json::exception& error) {
        // Reached for example by "visible": "yes", where a bool is expected and the JSON library
        // throws.
        throw Error("The layout " + layoutName + ": " + builder.where() + " has a property of the wrong kind: " + error.what());
    }
}

} // namespace tg::ui
