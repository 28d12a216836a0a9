// The event numbers the SIP endpoint reports in the low half of its status
// word. The controller was designed against the numbering of the classic
// eXosip2 user agent, so these values are fixed: they are compared against
// literal numbers in the controller's call state machine.
#pragma once

enum SipEventType : int {
    SipEventNone = -1, // nothing happened

    SipRegistrationSuccess = 0,
    SipRegistrationFailure = 1,

    SipCallInvite = 2,   // a new incoming call
    SipCallReinvite = 3, // a new offer inside the call
    SipCallNoAnswer = 4, // our INVITE got no answer at all
    SipCallProceeding = 5,
    SipCallRinging = 6,
    SipCallAnswered = 7,
    SipCallRedirected = 8,
    SipCallRequestFailure = 9,
    SipCallServerFailure = 10,
    SipCallGlobalFailure = 11,
    SipCallAck = 12,
    SipCallCancelled = 13,

    // A request inside the call (OPTIONS, INFO, UPDATE, ...) and the answers
    // to our own requests inside it (BYE, INFO, ...).
    SipCallMessageNew = 14,
    SipCallMessageProceeding = 15,
    SipCallMessageAnswered = 16,
    SipCallMessageRedirected = 17,
    SipCallMessageRequestFailure = 18,
    SipCallMessageServerFailure = 19,
    SipCallMessageGlobalFailure = 20,

    SipCallClosed = 21,   // the far end sent BYE
    SipCallReleased = 22, // the call is gone

    // The same for requests outside a call.
    SipMessageNew = 23,
    SipMessageProceeding = 24,
    SipMessageAnswered = 25,
    SipMessageRedirected = 26,
    SipMessageRequestFailure = 27,
    SipMessageServerFailure = 28,
    SipMessageGlobalFailure = 29,

    // Our SUBSCRIBEs.
    SipSubscriptionNoAnswer = 30,
    SipSubscriptionProceeding = 31,
    SipSubscriptionAnswered = 32,
    SipSubscriptionRedirected = 33,
    SipSubscriptionRequestFailure = 34,
    SipSubscriptionServerFailure = 35,
    SipSubscriptionGlobalFailure = 36,
    SipSubscriptionNotify = 37, // a NOTIFY of a watched party
    SipInSubscriptionNew = 38,  // someone subscribes to us

    // Our NOTIFYs.
    SipNotificationNoAnswer = 39,
    SipNotificationProceeding = 40,
    SipNotificationAnswered = 41,
    SipNotificationRedirected = 42,
    SipNotificationRequestFailure = 43,
    SipNotificationServerFailure = 44,
    SipNotificationGlobalFailure = 45,
};
