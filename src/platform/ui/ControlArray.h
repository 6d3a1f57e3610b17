#pragma once
// A control array: controls of one kind sharing a name and told apart by their Index, with one
// handler per event that receives the index first (ImgButton_Bar_MouseDown(Index, Button, ...)).
//
//     platform::ControlArray<platform::Image> ImgButton_Bar{this, "ImgButton_Bar", 0, 28};
//     ImgButton_Bar.Bind(&platform::Image::MouseDown, this, &N_ZolveCalc::ImgButton_Bar_MouseDown);
//
// Elements are made for every index of the design range; Load adds one at run time (with the
// handlers already bound) and Unload removes one. An index that has no element gives a detached
// stand-in element (and a warning), so a wrong index never touches another control.
#include <QString>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/ui/Events.h"

namespace platform {

class KeyEvent;

namespace detail {
void WarnMissingElement(const QString& name, int index);
}

template <class T>
class ControlArray {
public:
    // Elements first..last, each made as T(parent, name) (parent: a form, container or menu).
    template <class Parent>
    ControlArray(Parent* parent, const QString& name, int first, int last) : name_(name)
    {
        make_ = [parent, name]() { return std::make_unique<T>(parent, name); };
        for (int i = first; i <= last; ++i)
            Load(i);
    }
    // Elements at the listed indexes only (arrays with gaps).
    template <class Parent>
    ControlArray(Parent* parent, const QString& name, std::initializer_list<int> indexes)
        : name_(name)
    {
        make_ = [parent, name]() { return std::make_unique<T>(parent, name); };
        for (int i : indexes)
            Load(i);
    }
    ControlArray(const ControlArray&) = delete;
    ControlArray& operator=(const ControlArray&) = delete;

    T& operator[](int index) { return Element(index); }
    T& operator()(int index) { return Element(index); }
    bool Exists(int index) const { return elements_.count(index) != 0; }
    int Count() const { return static_cast<int>(elements_.size()); }
    int LBound() const { return elements_.empty() ? 0 : elements_.begin()->first; }
    int UBound() const { return elements_.empty() ? -1 : elements_.rbegin()->first; }
    const QString& Name() const { return name_; }

    // Adds an element (nothing when it exists).
    T& Load(int index)
    {
        auto it = elements_.find(index);
        if (it != elements_.end())
            return *it->second;
        std::unique_ptr<T> element = make_();
        element->AssignArrayIndex(name_, static_cast<int16_t>(index));
        T& ref = *element;
        elements_.emplace(index, std::move(element));
        for (auto& bind : binders_)
            bind(ref, index);
        return ref;
    }
    void Unload(int index) { elements_.erase(index); }

    // Binds one handler, taking the index first, to an event of every element.
    template <class Owner, class Obj, class... Args>
    void Bind(Event<Args...> Owner::*event, Obj* object, void (Obj::*method)(int16_t, Args...))
    {
        static_assert(std::is_base_of_v<Owner, T>, "the event belongs to another kind of control");
        AddBinder([event, object, method](T& element, int index) {
            const int16_t i = static_cast<int16_t>(index);
            (element.*event).Bind(std::function<void(Args...)>([object, method, i](Args... args) {
                (object->*method)(i, std::forward<Args>(args)...);
            }));
        });
    }
    // The same for KeyDown or KeyUp, with a handler that takes the code and the shift mask alone.
    template <class Owner, class Obj>
    void Bind(KeyEvent Owner::*event, Obj* object, void (Obj::*method)(int16_t, int16_t&, int16_t))
    {
        static_assert(std::is_base_of_v<Owner, T>, "the event belongs to another kind of control");
        AddBinder([event, object, method](T& element, int index) {
            const int16_t i = static_cast<int16_t>(index);
            (element.*event).Bind(std::function<void(int16_t&, int16_t)>(
                [object, method, i](int16_t& code, int16_t shift) { (object->*method)(i, code, shift); }));
        });
    }

    // Iterates over the elements in index order.
    class iterator {
    public:
        using inner = typename std::map<int, std::unique_ptr<T>>::iterator;
        explicit iterator(inner it) : it_(it) {}
        T& operator*() const { return *it_->second; }
        T* operator->() const { return it_->second.get(); }
        iterator& operator++()
        {
            ++it_;
            return *this;
        }
        bool operator!=(const iterator& other) const { return it_ != other.it_; }
        bool operator==(const iterator& other) const { return it_ == other.it_; }

    private:
        inner it_;
    };
    iterator begin() { return iterator(elements_.begin()); }
    iterator end() { return iterator(elements_.end()); }

private:
    // Binds to every element, and to every element loaded later.
    void AddBinder(std::function<void(T&, int)> bind)
    {
        for (auto& [index, element] : elements_)
            bind(*element, index);
        binders_.push_back(std::move(bind));
    }
    T& Element(int index)
    {
        auto it = elements_.find(index);
        if (it != elements_.end())
            return *it->second;
        detail::WarnMissingElement(name_, index);
        if (!standIn_) {
            standIn_ = make_();
            standIn_->AssignArrayIndex(name_, static_cast<int16_t>(index));
            standIn_->SetVisible(false);
        }
        return *standIn_;
    }

    QString name_;
    std::function<std::unique_ptr<T>()> make_;
    std::map<int, std::unique_ptr<T>> elements_;
    std::vector<std::function<void(T&, int)>> binders_;
    std::unique_ptr<T> standIn_;
};

}  // namespace platform
