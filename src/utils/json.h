#pragma once

// Rows, server forms, export forms and the settings file are insertion-ordered
// JSON objects: key order and the integer/real difference are kept.
#include <nlohmann/json.hpp>

#include <QString>
#include <QStringList>
#include <optional>
#include <string>

using Json = nlohmann::ordered_json;

namespace nlohmann {
template <> struct adl_serializer<QString> {
    static void to_json(ordered_json &j, const QString &s) { j = s.toStdString(); }
    static void to_json(json &j, const QString &s) { j = s.toStdString(); }
    template <typename J> static void from_json(const J &j, QString &s)
    {
        s = QString::fromStdString(j.template get<std::string>());
    }
};

template <typename T> struct adl_serializer<std::optional<T>> {
    template <typename J> static void to_json(J &j, const std::optional<T> &v)
    {
        if (v)
            j = *v;
        else
            j = nullptr;
    }
    template <typename J> static void from_json(const J &j, std::optional<T> &v)
    {
        if (j.is_null())
            v.reset();
        else
            v = j.template get<T>();
    }
};
} // namespace nlohmann

// The JSON type's member functions are compiled once, in json.cpp, instead of in
// every file that uses them: code compiled without optimisation (the tests) no
// longer compiles its own copies; optimised code still inlines what it inlines.
extern template class nlohmann::basic_json<nlohmann::ordered_map>;
extern template class nlohmann::detail::serializer<Json>;
extern template class nlohmann::detail::iter_impl<const Json>;

inline QString qs(const std::string &s) { return QString::fromStdString(s); }
inline std::string ss(const QString &s) { return s.toStdString(); }
