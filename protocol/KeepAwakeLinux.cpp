#include "protocol/KeepAwake.h"

#include <dbus/dbus.h>
#include <unistd.h>

namespace KeepAwake
{
    namespace
    {
        // What a firmware update must not be interrupted by: the lid and the keys as well as
        // sleep and shutdown, since a desktop acts on those without asking logind first.
        constexpr const char* what = "shutdown:sleep:idle:handle-lid-switch:handle-power-key:"
                                     "handle-suspend-key:handle-hibernate-key";

        // A logind that does not answer must not hold the update back for long.
        constexpr int callTimeoutMs = 5000;

        /** logind keeps the inhibitor while any copy of this descriptor is open. */
        class InhibitorHold final : public Hold
        {
        public:
            explicit InhibitorHold (int descriptor) : fd (descriptor) {}
            ~InhibitorHold() override { ::close (fd); }

        private:
            const int fd;
        };

        struct Connection
        {
            DBusConnection* bus = nullptr;

            ~Connection()
            {
                if (bus != nullptr)
                {
                    dbus_connection_close (bus);
                    dbus_connection_unref (bus);
                }
            }
        };

        struct Message
        {
            DBusMessage* message = nullptr;

            ~Message()
            {
                if (message != nullptr)
                    dbus_message_unref (message);
            }
        };

        struct Error
        {
            DBusError error;
            Error() { dbus_error_init (&error); }
            ~Error() { dbus_error_free (&error); }
            bool isSet() const { return dbus_error_is_set (&error); }
            juce::String text() const { return juce::String::fromUTF8 (error.message != nullptr ? error.message : error.name); }
        };
    }

    Taken takeFromSystem (const juce::String& who)
    {
        Error error;

        // A connection of our own, closed once the descriptor is ours: the hold needs no bus.
        Connection connection { dbus_bus_get_private (DBUS_BUS_SYSTEM, &error.error) };

        if (connection.bus == nullptr)
            return { nullptr, "no system bus (" + error.text() + ")" };

        // libdbus would end the whole process when the bus goes away.
        dbus_connection_set_exit_on_disconnect (connection.bus, FALSE);

        Message call { dbus_message_new_method_call ("org.freedesktop.login1", "/org/freedesktop/login1",
                                                     "org.freedesktop.login1.Manager", "Inhibit") };

        if (call.message == nullptr)
            return { nullptr, "out of memory" };

        const auto whoText = who.toStdString();
        const char* arguments[] = { what, whoText.c_str(), why, "block" };

        if (! dbus_message_append_args (call.message,
                                        DBUS_TYPE_STRING, &arguments[0], DBUS_TYPE_STRING, &arguments[1],
                                        DBUS_TYPE_STRING, &arguments[2], DBUS_TYPE_STRING, &arguments[3],
                                        DBUS_TYPE_INVALID))
            return { nullptr, "out of memory" };

        Message reply { dbus_connection_send_with_reply_and_block (connection.bus, call.message, callTimeoutMs, &error.error) };

        if (reply.message == nullptr)
            return { nullptr, "logind refused (" + error.text() + ")" };

        int fd = -1;

        if (! dbus_message_get_args (reply.message, &error.error, DBUS_TYPE_UNIX_FD, &fd, DBUS_TYPE_INVALID) || fd < 0)
            return { nullptr, "logind gave no lock (" + error.text() + ")" };

        return { std::make_unique<InhibitorHold> (fd), {} };
    }
}
