# bash completion for mousectl: options, commands and sub-commands, model names, profile
# numbers, and the words the commands take.

_mousectl() {
    local cur prev
    cur=${COMP_WORDS[COMP_CWORD]}
    prev=${COMP_WORDS[COMP_CWORD-1]}

    local options="--simulate --simulate= --trace --verbose --json --profile --yes --help --version"
    local commands="list info battery show dpi rate lod sensor response sleep wake lightoff button buttons light lights profile macro firmware update reset sim help"
    local models="aurora_w1 basalt_c2 cirrus_s3"
    local profiles="1 2 3 4"

    case "$cur" in
        --simulate=*)
            COMPREPLY=($(compgen -W "$models" -- "${cur#--simulate=}"))
            return ;;
        -*)
            COMPREPLY=($(compgen -W "$options" -- "$cur"))
            [[ ${COMPREPLY[0]} == *= ]] && compopt -o nospace
            return ;;
    esac
    # bash splits "--simulate=MODEL" at the "=" (COMP_WORDBREAKS).
    if [[ $prev == = && ${COMP_WORDS[COMP_CWORD-2]} == --simulate ]] || [[ $cur == = && $prev == --simulate ]]; then
        [[ $cur == = ]] && cur=""
        COMPREPLY=($(compgen -W "$models" -- "$cur"))
        return
    fi
    if [[ $prev == --profile ]]; then
        COMPREPLY=($(compgen -W "$profiles" -- "$cur"))
        return
    fi

    # The command and its words, options left out.
    local words=() i
    for ((i = 1; i < COMP_CWORD; i++)); do
        case "${COMP_WORDS[i]}" in
            --profile) ((i++)) ;;
            --simulate) [[ ${COMP_WORDS[i+1]} == = ]] && ((i += 2)) ;;
            -* | =) ;;
            *) words+=("${COMP_WORDS[i]}") ;;
        esac
    done

    local choices=""
    case "${words[0]}:${#words[@]}" in
        :0) choices=$commands ;;
        dpi:1) choices="set colour count active reset" ;;
        dpi:2) [[ ${words[1]} != reset ]] && choices="1 2 3 4 5 6" ;;
        rate:1) choices="125 250 500 1000 2000 4000 8000" ;;
        lod:1) choices="1 2" ;;
        sensor:*) if (( ${#words[@]} % 2 == 1 )); then choices="motion-sync angle-snap ripple"; else choices="on off"; fi ;;
        response:1) choices="4 6 8 10 12 14 16 18 20" ;;
        sleep:1) choices="1 5 10 15 30" ;;
        wake:1 | lightoff:1) choices="on off" ;;
        button:1) choices="0 1 2 3 4 5 6 7 all" ;;
        button:2) choices="mouse key media system dpi special fire macro disable reset" ;;
        button:3)
            case "${words[2]}" in
                mouse) choices="left-click right-click middle-click forward back triple-click" ;;
                media) choices="volume-up volume-down mute media-player play-pause previous-track next-track stop" ;;
                system) choices="brightness-up brightness-down calculator this-pc browser-home-page email show-desktop task-view copy cut paste" ;;
                dpi) choices="cycle up down" ;;
                special) choices="report-rate-switch lighting-effect-switch" ;;
            esac ;;
        light:1) choices="flowing breathing steady neon wave off" ;;
        light:*) choices="brightness speed colour" ;;
        profile:1) choices="list use rename export import auto" ;;
        profile:2)
            case "${words[1]}" in
                use | rename) choices=$profiles ;;
                export | import) compopt -o default; COMPREPLY=(); return ;;
                auto) choices="list on off add remove default export import" ;;
            esac ;;
        profile:3)
            case "${words[1]}:${words[2]}" in
                auto:default) choices="$profiles none" ;;
                auto:export | auto:import) compopt -o default; COMPREPLY=(); return ;;
            esac ;;
        profile:4) [[ ${words[1]}:${words[2]} == auto:add ]] && choices=$profiles ;;
        macro:1) choices="list show create delete rename play delay add clear assign import export import-all export-all" ;;
        macro:3)
            case "${words[1]}" in
                play) choices="count hold toggle" ;;
                delay) choices="none recorded fixed" ;;
                add) choices="key down up click press release delay" ;;
                export) compopt -o default; COMPREPLY=(); return ;;
            esac ;;
        macro:2)
            case "${words[1]}" in
                import | import-all | export-all) compopt -o default; COMPREPLY=(); return ;;
            esac ;;
        firmware:1) choices="check flash" ;;
        firmware:2) [[ ${words[1]} == flash ]] && { compopt -o default; COMPREPLY=(); return; } ;;
        update:1) choices="check" ;;
        sim:1) choices="battery sleep wake connect" ;;
        sim:2) [[ ${words[1]} == connect ]] && choices="cable receiver both" ;;
        sim:3) choices="charging discharging" ;;
        sim:4) [[ ${words[3]} == discharging ]] && choices="drain" ;;
    esac
    COMPREPLY=($(compgen -W "$choices" -- "$cur"))
}
complete -F _mousectl mousectl
